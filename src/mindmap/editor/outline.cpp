#include "mindmap/editor/editor.hpp"
#include "mindmap/outline/outline.hpp"
#include "unicode/properties.hpp"

namespace mindmap::editor {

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
    auto const items = ::outline::read_outline(unicode::without_controls(text));
    if (items.empty())
        return;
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
