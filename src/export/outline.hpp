#pragma once

// A map as an outline (OPML 2.0, Markdown), and the job of a map for any format.

#include "export/job.hpp"
#include "export_format/format.hpp"
#include "mindmap/scene/scene.hpp"

#include <string>
#include <string_view>

namespace export_::outline {

// The job of a map: outlines are finished text at once, drawings carry the scene.
ExportJob prepare_map_export(mindmap::scene::ExportSource const&, export_format::ExportFormat, std::string_view title);

// The OPML document of the map, every node of its tree, under the title.
std::string opml(mindmap::scene::ExportSource const&, std::string_view title);

}
