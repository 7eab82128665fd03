#pragma once

#include "base/result.hpp"

#include <string>
#include <string_view>

namespace mindmap::scene {
struct ExportScene;
}

namespace export_::pdf {

// A one-page PDF 1.4 file of the scene. Node texts stay text (Type3 fonts from the
// glyph outlines, with ToUnicode maps), links become link annotations and the
// grid a tiling pattern. Fails only when the text cannot be drawn, with a
// sentence for the user.
base::Result<std::string, std::string> write_pdf(mindmap::scene::ExportScene const&, std::string_view title);

}
