#pragma once

// An export in two stages: the document is captured into a job on the thread
// that owns it, and the job is finished into the file's bytes anywhere else.
// Writing the bytes and reporting errors belong to the callers.

#include "base/result.hpp"
#include "export/note.hpp"
#include "export_format/format.hpp"
#include "mindmap/scene/scene.hpp"

#include <string>
#include <variant>

namespace export_ {

struct ExportJob {
    // A finished outline (OPML or Markdown).
    struct Text {
        std::string text;
    };
    // A map's picture for one of the drawing formats (SVG, HTML, PNG, PDF).
    struct Drawing {
        mindmap::scene::ExportScene scene;
        std::string title;
        export_format::ExportFormat format { export_format::ExportFormat::Svg };
    };
    // A note for its standalone HTML page.
    struct NotePage {
        note::NoteExport note;
    };
    std::variant<Text, Drawing, NotePage> job;
};

// The file's bytes, or the message the caller shows after its own title.
base::Result<std::string, std::string> write_export(ExportJob job);

// The standalone page of a map: its SVG scaled to the window, on the map's
// background.
std::string map_html_page(mindmap::scene::ExportScene const&, std::string_view title);

}
