#pragma once

// The export formats. Core, because the command table names them.

#include <cstdint>
#include <optional>
#include <string_view>

namespace export_format {

enum class ExportFormat : std::uint8_t { Svg, Html, Png, Pdf, Opml, Markdown };

// The format an output file's extension names, ASCII letters compared without
// case: svg, htm, html, png, pdf, opml, md, markdown. None for anything else.
std::optional<ExportFormat> format_for_extension(std::string_view extension);

}
