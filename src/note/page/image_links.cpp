#include "note/page/image_links.hpp"

#include "commonmark.hpp"
#include "unicode/properties.hpp"
#include "unicode/utf8.hpp"

namespace note::page {

namespace {

bool is_blank(std::string_view text)
{
    for (std::size_t at = 0; at < text.size();) {
        if (!unicode::is_white_space(unicode::decode_utf8(text, at)))
            return false;
    }
    return true;
}

int hex_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string percent_decoded(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            int const hi = hex_value(text[i + 1]);
            int const lo = hex_value(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out.push_back(static_cast<char>(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

// A scheme of two or more letters before ":" ("http:", "data:"); one letter is a drive.
bool has_scheme(std::string_view text)
{
    std::size_t const colon = text.find(':');
    if (colon == std::string_view::npos || colon < 2)
        return false;
    for (std::size_t i = 0; i < colon; ++i) {
        char const c = text[i];
        bool const ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
        if (!ok)
            return false;
    }
    return true;
}

}

std::optional<std::filesystem::path> resolve_image_path(std::string_view destination, bool decode,
    std::filesystem::path const& base)
{
    std::string text(destination);
    if (text.starts_with("file://")) {
        text.erase(0, 7);
        // file:///C:/x.png names C:/x.png.
        if (text.size() >= 3 && text[0] == '/' && text[2] == ':')
            text.erase(0, 1);
    } else if (has_scheme(text)) {
        return std::nullopt;
    }
    if (decode)
        text = percent_decoded(text);
    if (text.empty() || is_blank(text))
        return std::nullopt;
    // Network shares and device paths are not local files.
    if (text.starts_with("//") || text.starts_with("\\\\") || text.starts_with("\\??\\"))
        return std::nullopt;
    std::filesystem::path path(text);
    if (path.is_absolute())
        return path;
    return base / path;
}

std::optional<std::vector<ImageRef>> image_refs_of(doc::Block const& block, std::filesystem::path const& base)
{
    std::size_t at = 0;
    for (doc::Span const& span : block.spans) {
        std::string_view const part = std::string_view(block.text).substr(std::min<std::size_t>(at, block.text.size()), span.len);
        at += span.len;
        if (!span.raw && !is_blank(part))
            return std::nullopt;
    }

    commonmark::Options options;
    options.wiki_links = true;
    commonmark::Parser parser(block.text, options);
    std::vector<ImageRef> refs;
    std::optional<ImageRef> open;
    std::string alt;
    while (auto const* event = parser.advance()) {
        using commonmark::EventKind;
        using commonmark::Tag;
        bool const is_block_event = (event->kind == EventKind::Start || event->kind == EventKind::End) && event->tag == Tag::Paragraph;
        if (is_block_event || event->kind == EventKind::SoftBreak || event->kind == EventKind::HardBreak)
            continue;
        if (event->kind == EventKind::Start && event->tag == Tag::Image && !open) {
            bool const decode = event->link_kind != commonmark::LinkKind::Wiki;
            open = ImageRef { {}, resolve_image_path(event->destination, decode, base) };
            alt.clear();
            continue;
        }
        if (open) {
            if (event->kind == EventKind::Text || event->kind == EventKind::Code) {
                alt += event->text;
            } else if (event->kind == EventKind::End && event->tag == Tag::Image) {
                if (!is_blank(alt))
                    open->label = alt;
                else if (open->path && !open->path->filename().empty())
                    open->label = open->path->filename().string();
                else
                    open->label = "image";
                refs.push_back(std::move(*open));
                open.reset();
            }
            continue;
        }
        if (event->kind == EventKind::Text && is_blank(event->text))
            continue;
        return std::nullopt;
    }
    if (refs.empty())
        return std::nullopt;
    return refs;
}

}
