/*
 * Decides whether a block's text is nothing but image links and white space, and turns such links
 * into labelled references in text order. A quick pass over the spans turns away blocks with
 * visible text outside raw spans before any parsing. The parser's events then gather the images,
 * and an event that fits neither an image nor blank text ends the attempt with no result.
 */
#include "note/page/image_links.hpp"

#include "commonmark/commonmark.hpp"
#include "unicode/properties.hpp"
#include "unicode/utf8.hpp"

namespace note::page {

namespace {

// decode_utf8 moves `at` past the character it reads, so the loop has no step of its own. Empty
// text counts as blank.
bool is_blank(std::string_view text)
{
    for (std::size_t at = 0; at < text.size();) {
        if (!unicode::is_white_space(unicode::decode_utf8(text, at)))
            return false;
    }
    return true;
}

}

std::optional<std::vector<ImageRef>> image_refs_of(doc::Block const& block, std::filesystem::path const& base)
{
    std::size_t at = 0;
    for (doc::Span const& span : block.spans) {
        // substr throws when its start lies past the end, so the running offset is clamped to the
        // text's size.
        std::string_view const part = std::string_view(block.text).substr(std::min<std::size_t>(at, block.text.size()), span.len);
        at += span.len;
        if (!span.style.raw && !is_blank(part))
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
            // A link that resolves to no local path still makes a reference, with an empty path.
            open = ImageRef { {}, resolve_image_path(event->destination, decode, base) };
            alt.clear();
            continue;
        }
        if (open) {
            if (event->kind == EventKind::Text || event->kind == EventKind::Code) {
                alt += event->text;
            } else if (event->kind == EventKind::End && event->tag == Tag::Image) {
                // An image with no alt text takes its file name: a path ending in "cat.png" gives
                // "cat.png". Without a path the label is "image".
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
    // A blank block gets here without an image and gives none, not an empty list.
    if (refs.empty())
        return std::nullopt;
    return refs;
}

}
