/*
 * Turns a FreeMind document into a flat, pre-order list of outline items, each with its depth, and
 * hands the list to `map_from_outline`. The three callbacks of one XML walk share their state by
 * reference: `start` gives every element a code and adds the items, `text` gathers rich text, and
 * `end` takes back what `start` counted. The codes of the open elements tell `start` where it
 * stands.
 */
#include "import/readers.hpp"
#include "import/xml.hpp"

#include "unicode/case.hpp"
#include "unicode/chars.hpp"
#include "unicode/properties.hpp"

namespace import_ {

namespace {

enum Code : std::uint8_t { MAP = 0, NODE = 1, RICH = 2, SKIPPED = 3, OTHER = 4 };

// Holds an index and not a pointer, as `items` may reallocate while the element is open.
struct Open {
    Code code;
    std::size_t item { 0 }; // NODE and RICH: the node's item
};

// Compares exactly, so the caller passes the name in lower case.
bool breaks_line(std::string_view name)
{
    static constexpr std::string_view NAMES[] { "p", "br", "li", "tr", "h1", "h2", "h3", "h4", "h5", "h6", "div", "pre", "blockquote" };
    for (auto n : NAMES)
        if (name == n)
            return true;
    return false;
}

// Without controls, the words of each line joined by single spaces; lines without
// words dropped.
std::string tidy_rich_text(std::string_view rich_text)
{
    std::string const kept = unicode::without_controls(rich_text);
    std::string_view const buffer = kept;
    std::string tidy;
    std::size_t start = 0;
    // The last line has no newline after it: `end` becomes the size and `start` then passes it,
    // which ends the loop. A buffer of "a  b\n\nc" yields "a b" and "c", the empty line between
    // them adding nothing.
    while (start <= buffer.size()) {
        auto end = buffer.find('\n', start);
        if (end == std::string_view::npos)
            end = buffer.size();
        std::string_view line = buffer.substr(start, end - start);
        std::string words;
        std::size_t i = 0;
        while (i < line.size()) {
            auto c = unicode::chars::decode(line, i);
            if (unicode::chars::is_white_space(c.ch)) {
                i += c.len;
                continue;
            }
            std::size_t word = i;
            while (i < line.size()) {
                auto d = unicode::chars::decode(line, i);
                if (unicode::chars::is_white_space(d.ch))
                    break;
                i += d.len;
            }
            if (!words.empty())
                words += ' ';
            words.append(line.substr(word, i - word));
        }
        if (!words.empty()) {
            if (!tidy.empty())
                tidy += '\n';
            tidy += words;
        }
        start = end + 1;
    }
    return tidy;
}

std::uint8_t side_of(std::optional<std::string> const& position)
{
    // An absent position equals neither word and falls through to the alternating side.
    if (position == "left")
        return 0;
    if (position == "right")
        return 1;
    return ALTERNATE_SIDE;
}

}

MapResult read_freemind(std::string_view content, std::string title)
{
    constexpr auto FORMAT = ImportFormat::FreeMind;
    std::uint64_t depth = 0;
    bool rich = false;
    std::size_t skip_depth = 0;
    std::string rich_text;
    std::vector<OutlineItem> items;
    xml::Walk<Open> walk;
    walk.start = [&](xml::Event const& event, std::span<Open const> open) -> Open {
        auto name = event.local_name();
        // The root makes no item, so the nodes directly under it have depth 0.
        if (open.empty())
            return { MAP };
        Code const top = open.back().code;
        if ((top == MAP || top == NODE) && name == "node") {
            auto label = event.attribute("TEXT");
            // The second attribute is read just when TEXT is absent, not when it is empty. With
            // neither, the text stays empty and rich content may fill it at its end tag.
            if (!label)
                label = event.attribute("LOCALIZED_TEXT");
            // Pushed before the depth grows: a node gets the count of nodes open around it, and
            // its children one more.
            items.push_back(OutlineItem { xml::clean_text(label.value_or(std::string())), depth, false, side_of(event.attribute("POSITION")) });
            ++depth;
            return { NODE, items.size() - 1 };
        }
        if (top == NODE && name == "font") {
            if (event.attribute("BOLD") == "true")
                items[open.back().item].bold = true;
            return { OTHER };
        }
        // Without a TYPE the content counts as the node's own text. Another type gets OTHER, and
        // nothing inside it is collected because `rich` stays false.
        if (top == NODE && name == "richcontent" && unicode::to_ascii_lower(event.attribute("TYPE").value_or("node")) == "node") {
            rich_text.clear();
            // One flag and one buffer are enough: RICH is given only directly under a NODE, so two
            // never nest.
            rich = true;
            return { RICH, open.back().item };
        }
        if (!rich)
            return { OTHER };
        auto lower = unicode::to_ascii_lower(name);
        // Inside a skipped element every descendant is skipped too, so each end tag lowers the
        // count by the one its start added: a style within a head goes 1, 2, 1, 0.
        if (skip_depth > 0 || lower == "head" || lower == "style" || lower == "script") {
            ++skip_depth;
            return { SKIPPED };
        }
        // Nested blocks, such as a p in an li, add several newlines, which tidying reduces to one
        // break.
        if (breaks_line(lower))
            rich_text += '\n';
        return { OTHER };
    };
    walk.end = [&](Open const& open) {
        if (open.code == SKIPPED) {
            --skip_depth;
        } else if (open.code == RICH) {
            // A label from the attributes wins, and of several rich contents the first that leaves
            // any text.
            if (items[open.item].text.empty())
                items[open.item].text = tidy_rich_text(rich_text);
            rich = false;
        } else if (open.code == NODE) {
            --depth;
        }
        return xml::Step::Next;
    };
    walk.text = [&](std::string_view text, std::span<Open const>) {
        if (rich && skip_depth == 0) {
            // The space keeps the words of neighbouring elements apart; tidying folds the surplus.
            rich_text += ' ';
            rich_text += text;
        }
    };
    auto fault = xml::walk_document(content, FORMAT, "map", walk);
    if (fault)
        return base::Err { std::move(*fault) };
    return map_from_outline(std::move(items), std::move(title));
}

}
