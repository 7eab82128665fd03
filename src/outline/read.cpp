/*
 * Turns pasted text into a tree of items by indentation. Lines are first reduced to an indent and
 * a text, then placed through a stack of open sibling lists. The lines only view the pasted text,
 * which must outlive them, while the items own copies.
 */
#include "outline/read.hpp"

#include "unicode/chars.hpp"

#include <algorithm>

namespace outline {

std::optional<Line> strip_bullet(std::string_view line)
{
    std::size_t indent = 0;
    std::size_t at = 0;
    // Tabs and spaces add up, so a tab and two spaces give 6.
    for (; at < line.size() && (line[at] == '\t' || line[at] == ' '); ++at)
        indent += line[at] == '\t' ? 4 : 1;
    std::string_view rest = unicode::chars::trim_start(line);
    // One bullet goes at most, and only with its space: "- - a" leaves "- a", and "-a" stays
    // whole.
    for (std::string_view bullet : { "- ", "* ", "+ ", "\u2022 " }) {
        if (rest.starts_with(bullet)) {
            rest.remove_prefix(bullet.size());
            break;
        }
    }
    rest = unicode::chars::trim(rest);
    if (rest.empty())
        return std::nullopt;
    return Line { indent, rest };
}

std::vector<Line> strip_bullets(std::string_view text)
{
    std::vector<Line> lines;
    while (true) {
        auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (auto read = strip_bullet(line))
            lines.push_back(*read);
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

PastedItem::~PastedItem()
{
    std::vector<PastedItem> pile = std::move(children);
    while (!pile.empty()) {
        PastedItem last = std::move(pile.back());
        pile.pop_back();
        for (auto& child : last.children)
            pile.push_back(std::move(child));
        // Leaves `last` without children, so its own destructor has nothing to take apart and the
        // depth of calls stays bounded.
        last.children.clear();
    }
}

std::vector<PastedItem> parse_outline(std::vector<Line> const& lines, std::size_t position, std::size_t minimum)
{
    // One level per open list of siblings: where its items go and the least
    // indent a line needs to stay on it. A deeper line opens a level in the
    // last item's children; a shallower one closes levels until it fits.
    struct Level {
        // Stays valid while the level is open: the list holding its owner grows only after this
        // level is popped.
        std::vector<PastedItem>* items;
        std::size_t minimum;
    };
    std::vector<PastedItem> top;
    std::vector<Level> levels { { &top, minimum } };
    std::size_t p = position;
    while (p < lines.size()) {
        auto const& line = lines[p];
        // With indents 0, 4, 2 from minimum 0, the 2 closes the level of 4 and lands beside the
        // first item.
        while (!levels.empty() && line.indent < levels.back().minimum)
            levels.pop_back();
        if (levels.empty())
            break;
        auto& items = *levels.back().items;
        items.emplace_back(std::string(line.text));
        ++p;
        if (p < lines.size() && lines[p].indent > line.indent)
            levels.push_back({ &items.back().children, lines[p].indent });
    }
    return top;
}

std::vector<PastedItem> read_outline(std::string_view text)
{
    auto const lines = strip_bullets(text);
    // An empty list has no least element, and the dereference below needs one.
    if (lines.empty())
        return {};
    auto const least = std::min_element(lines.begin(), lines.end(), [](auto const& a, auto const& b) { return a.indent < b.indent; })->indent;
    return parse_outline(lines, 0, least);
}

}
