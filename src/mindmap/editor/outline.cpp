#include "mindmap/editor/editor.hpp"
#include "mindmap/outline/outline.hpp"
#include "unicode/properties.hpp"

#include <algorithm>

namespace mindmap {

MapTask MapEditor::copy_outline()
{
    commit_rename();
    auto text = outline::subtrees_text(map, map.nodes_in_order(selected));
    if (!text)
        return MapTask::none();
    return kit::core::clipboard::write_text(std::move(*text));
}

void MapEditor::paste_outline(std::string_view text)
{
    std::string const kept = unicode::without_controls(text);
    auto lines = outline::strip_bullets(kept);
    if (lines.empty())
        return;
    auto least = std::min_element(lines.begin(), lines.end(), [](auto const& a, auto const& b) { return a.indent < b.indent; })->indent;
    auto items = outline::parse_outline(lines, 0, least);
    NodeId parent = focused && map.is_live(*focused) ? *focused : map.main_topic();
    begin_change();
    auto tops = outline::insert_outline(map, parent, items);
    selected = std::set<NodeId>(tops.begin(), tops.end());
    focused = tops.back();
    record_change();
    lay_out();
    reveal_node(tops.back());
}

}
