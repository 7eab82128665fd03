/*
 * Copies selected subtrees as outline text and turns pasted outlines into nodes. A paste on the
 * map is its own undo step, while one into the name field joins the rename already under way.
 */
#include "mindmap/editor/editor.hpp"
#include "mindmap/outline/outline.hpp"
#include "unicode/properties.hpp"
#include "unicode/utf8.hpp"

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
    // Must come before the insert, so that the step holds the old focus and selection and records
    // the new nodes.
    begin_change();
    auto tops = outline::insert_outline(map, parent, items);
    selected = std::set<NodeId>(tops.begin(), tops.end());
    focused = tops.back();
    record_change();
    lay_out();
    reveal_node(tops.back());
}

void MapEditor::paste_into_name(std::string_view text, std::string_view field, std::size_t from, std::size_t to)
{
    // Without a live node being renamed there is no name to paste into, so the text goes in as an
    // ordinary paste.
    if (!rename || !map.is_live(rename->node)) {
        commit_rename();
        paste_outline(text);
        return;
    }
    auto items = ::outline::read_outline(unicode::as_pasted(text));
    if (items.empty())
        return;
    NodeId const node = rename->node;
    ::outline::PastedItem first = std::move(items.front());
    items.erase(items.begin());
    // The end is clamped first and the start then held to it, so the range is never reversed or
    // outside the field. With "Plan B", 5 to 6 and a first line "A", the name becomes "Plan A".
    to = unicode::floor_char_boundary(field, std::min(to, field.size()));
    from = unicode::floor_char_boundary(field, std::min(from, to));
    std::string name = std::string(field.substr(0, from)) + unicode::as_pasted_line(first.text) + std::string(field.substr(to));
    set_rename_text(node, name);
    if (first.children.empty() && items.empty()) {
        lay_out();
        return;
    }
    // The snapshot the rename took when it began covers the name and the new nodes,
    // so the rename goes on over them: committed they are one step, and Escape takes
    // them back with the name.
    auto const parent = std::as_const(map).parent_of(node);
    // The first item became the name, so its children go under this node and the remaining items
    // under its parent, or under the node itself when it is a root.
    outline::insert_outline(map, node, first.children);
    outline::insert_outline(map, parent ? *parent : node, items);
    // Makes abandoning the rename revert the whole recorded change instead of only restoring the
    // old text.
    rename->pasted_nodes = true;
    rename->laid_out = false;
    lay_out();
    reveal_node(node);
}

}
