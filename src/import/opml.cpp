/*
 * Turns the nested outline elements of an OPML body into a flat, pre-order list of items with
 * depths, and takes the map's title from the head. `start` gives each element a code by its
 * parent's, which decides what counts: an outline counts only directly under the body or another
 * outline.
 */
#include "import/readers.hpp"
#include "import/xml.hpp"

namespace import_ {

namespace {

enum Code : std::uint8_t { OUTLINE = 0, BODY = 1, HEAD = 2, TITLE = 3, OTHER = 4 };

}

MapResult read_opml(std::string_view content, std::string title)
{
    constexpr auto FORMAT = ImportFormat::Opml;
    std::uint64_t depth = 0;
    bool body_seen = false;
    std::string head_title;
    std::vector<OutlineItem> items;
    xml::Walk<Code> walk;
    walk.start = [&](xml::Event const& event, std::span<Code const> open) {
        auto name = event.local_name();
        if (open.empty())
            return OTHER;
        // Body and head are recognised just as children of the root.
        if (open.size() == 1) {
            if (name != "body")
                return name == "head" ? HEAD : OTHER;
            body_seen = true;
            return BODY;
        }
        if (open.back() == HEAD)
            return name == "title" ? TITLE : OTHER;
        if ((open.back() == BODY || open.back() == OUTLINE) && name == "outline") {
            // `title` replaces a missing `text`, not an empty one.
            auto label = event.attribute("text");
            if (!label)
                label = event.attribute("title");
            items.push_back(OutlineItem { xml::clean_text(label.value_or(std::string())), depth, false, ALTERNATE_SIDE });
            ++depth;
            return OUTLINE;
        }
        return OTHER;
    };
    walk.end = [&](Code code) {
        if (code == OUTLINE)
            --depth;
        return xml::Step::Next;
    };
    walk.text = [&](std::string_view text, std::span<Code const> open) {
        // Appended, so a title that comes in several pieces is kept whole.
        if (!open.empty() && open.back() == TITLE)
            head_title += text;
    };
    auto fault = xml::walk_document(content, FORMAT, "opml", walk);
    if (fault)
        return base::Err { std::move(*fault) };
    // Checked before the items, which are empty in this case too, so the more precise error wins.
    if (!body_seen)
        return base::Err { ImportError::invalid(FORMAT, "it has no <body>") };
    if (items.empty())
        return base::Err { ImportError::no_topics() };
    // The document's own title goes before the caller's, unless cleaning leaves it empty.
    auto cleaned = xml::clean_text(head_title);
    return map_from_outline(std::move(items), cleaned.empty() ? std::move(title) : std::move(cleaned));
}

}
