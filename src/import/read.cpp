/*
 * Sends a file's content to the reader of its format; Markdown is handled here, parsed into
 * outline items and built into a map.
 */
#include "import/readers.hpp"

#include "unicode/utf8.hpp"

namespace import_ {

MapResult read_outline(ImportFormat format, std::string_view content, std::string title)
{
    switch (format) {
    case ImportFormat::Opml:
        return read_opml(content, std::move(title));
    case ImportFormat::FreeMind:
        return read_freemind(content, std::move(title));
    case ImportFormat::XMind:
        return read_xmind(content, std::move(title));
    case ImportFormat::Markdown:
        break;
    }
    // Markdown breaks out of the switch to this call, so a value outside the listed formats ends
    // here too.
    return markdown_to_map(content, std::move(title));
}

MapResult markdown_to_map(std::string_view text, std::string title)
{
    // A map holds UTF-8 text only: its file would not read back otherwise.
    if (!unicode::is_valid_utf8(text))
        return map_from_outline(parse_markdown_outline(unicode::from_utf8_lossy(text)), std::move(title));
    return map_from_outline(parse_markdown_outline(text), std::move(title));
}

}
