#include "mindmap/editor/editor.hpp"

#include "unicode/chars.hpp"

namespace mindmap::editor {

MapTask MapEditor::start_rename(NodeId node, RenameOf of)
{
    if (!rename || rename->node != node) {
        commit_rename();
        if (!map.is_live(node))
            return MapTask::none();
        // A new node needs a box before it can be revealed.
        bool const created = of == RenameOf::Created;
        if (created)
            lay_out();
        select_only(node);
        // Kept when the operation that added the node took it already, so
        // adding and naming are one step.
        begin_change();
        Node const& shown = std::as_const(map).node(node);
        rename = PendingRename { shown.text, node, shown.bold, created };
    }
    reveal_node(node);
    return operation_task(focus_text_input(rename_input), select_text_input(rename_input));
}

MapTask MapEditor::start_rename_with_text(std::string text)
{
    if (!focused)
        return MapTask::none();
    NodeId node = *focused;
    MapTask task = start_rename(node, RenameOf::Existing);
    if (!rename || rename->node != node)
        return task;
    map.node(node).text = std::move(text);
    lay_out();
    return operation_task(std::move(task), kit::core::move_cursor_to_end(rename_input));
}

void MapEditor::set_rename_text(NodeId node, std::string text)
{
    if (!map.is_live(node))
        return;
    map.node(node).text = std::move(text);
    if (rename && rename->node == node)
        rename->laid_out = false;
}

void MapEditor::commit_rename()
{
    if (!rename)
        return;
    PendingRename taken = std::move(*rename);
    rename.reset();
    if (!map.is_live(taken.node)) {
        discard_change();
        return;
    }
    std::string trimmed(unicode::chars::trim(std::as_const(map).node(taken.node).text));
    if (trimmed.empty()) {
        abandon_rename(std::move(taken));
        lay_out();
        return;
    }
    Node& node = map.node(taken.node);
    // Typing laid the text out already: unless trimming changes it, a layout
    // would give the same boxes. A running motion is started again by one, so
    // that the renamed node, which took its box at once, does not glide back.
    bool const laid_out = taken.laid_out && !motion && node.text == trimmed;
    node.text = std::move(trimmed);
    if (taken.created || node.text != taken.old_text || node.bold != taken.old_bold)
        record_change();
    else
        discard_change();
    if (!laid_out)
        lay_out();
}

void MapEditor::abandon_rename(PendingRename taken)
{
    // The nodes pasted lines added go with the name, and the node added for the
    // rename with them: the map is as the rename, or the addition before it, found it.
    if (taken.pasted_nodes) {
        revert_change();
        return;
    }
    discard_change();
    if (taken.created) {
        if (auto next = map.remove_node(taken.node)) {
            select_only(*next);
        } else {
            selected.clear();
            focused.reset();
        }
        return;
    }
    if (map.is_live(taken.node)) {
        Node& node = map.node(taken.node);
        node.text = std::move(taken.old_text);
        node.bold = taken.old_bold;
    }
}

void MapEditor::cancel_rename()
{
    if (!rename)
        return;
    PendingRename taken = std::move(*rename);
    rename.reset();
    abandon_rename(std::move(taken));
    lay_out();
    reveal_restored_selection();
}

}
