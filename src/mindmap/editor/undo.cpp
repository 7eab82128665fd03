#include "mindmap/editor/editor.hpp"

namespace mindmap::editor {

void MapEditor::begin_change()
{
    // Only the first call of an operation counts, so an operation made of
    // others is one step.
    if (pending)
        return;
    pending = mindmap::history::MapSnapshot { {}, focused, selected, revision };
    map.start_recording();
}

void MapEditor::record_change()
{
    if (!pending)
        return;
    mindmap::history::MapSnapshot step = std::move(*pending);
    pending.reset();
    step.map = map.stop_recording();
    history.push(std::move(step));
    revision = next_revision++;
}

void MapEditor::discard_change()
{
    pending.reset();
    map.stop_recording();
}

void MapEditor::undo()
{
    if (rename) {
        PendingRename taken = std::move(*rename);
        rename.reset();
        Map const& shown = map;
        bool text_kept = !taken.created && shown.is_live(taken.node) && shown.node(taken.node).text == taken.old_text;
        bool bold_kept = text_kept && shown.node(taken.node).bold == taken.old_bold;
        abandon_rename(std::move(taken));
        lay_out();
        // Taking back a changed rename is the whole undo; an untouched one
        // only ends, and the last step is undone as well.
        if (!bold_kept)
            return;
    }
    if (history.undo({ map, focused, selected, revision }))
        show_restored_state();
}

void MapEditor::redo()
{
    // A changed rename records a step and so empties the redo stack.
    commit_rename();
    if (history.redo({ map, focused, selected, revision }))
        show_restored_state();
}

void MapEditor::show_restored_state()
{
    selected_connection.reset();
    lay_out();
    if (focused)
        reveal_node(*focused);
}

}
