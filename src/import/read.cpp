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
    return markdown_to_map(unicode::from_utf8_lossy(content), std::move(title));
}

MapResult markdown_to_map(std::string_view text, std::string title)
{
    return map_from_outline(parse_markdown_outline(text), std::move(title));
}

}
