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
    auto const items = ::outline::read_outline(unicode::as_pasted(text));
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

void MapEditor::paste_into_name(std::string_view text)
{
    auto items = ::outline::read_outline(unicode::as_pasted(text));
    if (!rename || !map.is_live(rename->node) || items.empty()) {
        commit_rename();
        paste_outline(text);
        return;
    }
    NodeId const node = rename->node;
    ::outline::PastedItem first = std::move(items.front());
    items.erase(items.begin());
    set_rename_text(node, std::move(first.text));
    commit_rename();
    if (!map.is_live(node) || (first.children.empty() && items.empty()))
        return;
    auto const parent = std::as_const(map).parent_of(node);
    begin_change();
    outline::insert_outline(map, node, first.children);
    outline::insert_outline(map, parent ? *parent : node, items);
    record_change();
    lay_out();
    select_only(node);
    reveal_node(node);
}

}
