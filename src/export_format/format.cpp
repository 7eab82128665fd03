/*
 * Finds the export format for a file name extension by a linear search of a fixed table, where two
 * spellings may share one format.
 */
#include "export_format/format.hpp"

#include <array>
#include <string>
#include <utility>

namespace export_format {

std::optional<ExportFormat> format_for_extension(std::string_view extension)
{
    static constexpr std::array<std::pair<std::string_view, ExportFormat>, 8> EXTENSIONS { {
        { "svg", ExportFormat::Svg },
        { "htm", ExportFormat::Html },
        { "html", ExportFormat::Html },
        { "png", ExportFormat::Png },
        { "pdf", ExportFormat::Pdf },
        { "opml", ExportFormat::Opml },
        { "md", ExportFormat::Markdown },
        { "markdown", ExportFormat::Markdown },
    } };
    // Letters are lowered in a copy, A to Z alone, so "PNG" matches "png"; ".png" with its dot
    // does not.
    std::string lowered(extension);
    for (auto& c : lowered) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    for (auto const& [name, format] : EXTENSIONS) {
        if (name == lowered)
            return format;
    }
    return std::nullopt;
}

}
