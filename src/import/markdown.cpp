/*
 * Flattens the headings and list items of a Markdown text into outline items with depths. The
 * parser's events drive a `Walk` that holds at most one item open: `start` opens it, `append`
 * fills it and `flush` closes it and adds it to the list. Depth comes from the headings open as
 * parents plus the lists open since the last one.
 */
#include "import/readers.hpp"

#include "commonmark/commonmark.hpp"
#include "unicode/chars.hpp"
#include "unicode/properties.hpp"

#include <optional>

namespace import_ {

namespace {

struct Walk {
    struct Current {
        std::string text;
        std::uint64_t depth { 0 };
    };

    std::vector<OutlineItem> items;
    std::optional<Current> current;
    std::vector<std::uint8_t> headings; // levels of the headings open as parents
    std::uint64_t lists { 0 }; // lists open since the last heading
    std::uint64_t skipped { 0 }; // open code, HTML and metadata blocks

    // Closes the open item, if there is one, so calling it twice does no harm. An item with
    // nothing but blanks is dropped, yet a blank heading stays on `headings` and its children keep
    // their depth.
    void flush()
    {
        if (!current)
            return;
        auto const kept = unicode::without_controls(current->text);
        auto text = unicode::chars::trim(kept);
        if (!text.empty())
            items.push_back(OutlineItem { std::string(text), current->depth, false, ALTERNATE_SIDE });
        current.reset();
    }

    void append(std::string_view text)
    {
        // Text outside an open item is dropped: prose below a heading, or what follows a nested
        // list in the same item.
        if (current)
            current->text += text;
    }

    void start(commonmark::Event const& e)
    {
        using commonmark::Tag;
        switch (e.tag) {
        case Tag::Paragraph:
            // Separates the later paragraphs of an item; the first adds no newline.
            if (current && !current->text.empty())
                current->text += '\n';
            break;
        case Tag::Heading:
            flush();
            // Headings of the same or a deeper level can't be parents. For levels 1, 3, 2 the
            // depths are 0, 1, 1: the 2 removes the 3, and a skipped level leaves no gap.
            while (!headings.empty() && headings.back() >= e.level)
                headings.pop_back();
            current = Current { {}, headings.size() };
            headings.push_back(e.level);
            lists = 0;
            break;
        case Tag::List:
            flush();
            ++lists;
            break;
        case Tag::Item:
            flush();
            // The item's own list is already counted, hence the one less. Below two open headings
            // an item has depth 2, and one in a nested list 3. The count can be 0 when a heading
            // inside a list has reset it.
            current = Current { {}, headings.size() + (lists >= 1 ? lists - 1 : 0) };
            break;
        case Tag::CodeBlock:
        case Tag::HtmlBlock:
        case Tag::MetadataBlock:
            ++skipped;
            break;
        default:
            break;
        }
    }

    void end(commonmark::Event const& e)
    {
        using commonmark::Tag;
        switch (e.tag) {
        case Tag::Heading:
        case Tag::Item:
            flush();
            break;
        case Tag::List:
            // After such a reset the list's end still arrives, and the unsigned count would wrap
            // without this check.
            if (lists > 0)
                --lists;
            break;
        case Tag::CodeBlock:
        case Tag::HtmlBlock:
        case Tag::MetadataBlock:
            if (skipped > 0)
                --skipped;
            break;
        default:
            break;
        }
    }
};

}

std::vector<OutlineItem> parse_markdown_outline(std::string_view text)
{
    commonmark::Options options;
    options.strikethrough = true;
    options.task_lists = true;
    options.metadata_blocks = true;
    commonmark::Parser parser(text, options);
    Walk walk;
    while (auto const* e = parser.advance()) {
        switch (e->kind) {
        case commonmark::EventKind::Start:
            walk.start(*e);
            break;
        case commonmark::EventKind::End:
            walk.end(*e);
            break;
        case commonmark::EventKind::Text:
        case commonmark::EventKind::Code:
            // Text inside code, HTML and metadata blocks never becomes part of a topic; inline
            // code does.
            if (walk.skipped == 0)
                walk.append(e->text);
            break;
        case commonmark::EventKind::SoftBreak:
            walk.append(" ");
            break;
        case commonmark::EventKind::HardBreak:
            walk.append("\n");
            break;
        default:
            break;
        }
    }
    walk.flush();
    // The move is explicit because returning a member would copy it.
    return std::move(walk.items);
}

}
