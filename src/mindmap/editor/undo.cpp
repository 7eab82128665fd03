#include "mindmap/editor/editor.hpp"

#include "base/heap.hpp"

#include <algorithm>
#include <map>

namespace mindmap::editor {

namespace {

// An undo or redo that takes this many nodes out of the laid-out map frees their
// boxes and measured texts, tens of megabytes for a large paste, which the heap
// would otherwise keep from the system.
constexpr std::size_t LARGE_DROP = 2'000;

std::size_t shown_nodes(mindmap::layout::NodeBoxes const& boxes)
{
    return std::size_t(std::count_if(boxes.boxes.begin(), boxes.boxes.end(), [](auto const& box) { return box.has_value(); }));
}

}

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
    (void)record(true);
}

bool MapEditor::record_change_if_any()
{
    return record(false);
}

bool MapEditor::record(bool even_unchanged)
{
    if (!pending)
        return false;
    mindmap::history::MapSnapshot step = std::move(*pending);
    pending.reset();
    step.map = map.stop_recording();
    auto const& changes = step.map;
    bool const unchanged = changes.nodes.empty() && !changes.roots && !changes.connections && changes.lines == map.lines && changes.shape == map.shape;
    if (unchanged && !even_unchanged)
        return false;
    history.push(std::move(step));
    revision = next_revision++;
    settle_saved();
    return true;
}

void MapEditor::settle_saved()
{
    if (saved_revision && *saved_revision != revision && !saving
        && (back_at_saved(history.undo_steps()) || back_at_saved(history.redo_steps())))
        saved_revision = revision;
}

bool MapEditor::back_at_saved(std::vector<history::MapSnapshot> const& steps) const
{
    // Going down either stack, each step holds the values of a state nearer the saved
    // one, which the saved state's own step holds last: nearer values overwrite.
    auto from = std::find_if(steps.rbegin(), steps.rend(), [&](auto const& step) { return step.revision == *saved_revision; });
    if (from == steps.rend())
        return false;
    std::map<NodeId, std::optional<Node> const*> slots;
    std::vector<RootTopic> const* saved_roots = nullptr;
    std::vector<Connection> const* saved_connections = nullptr;
    for (auto step = steps.rbegin(); step != std::next(from); ++step) {
        for (auto const& [id, value] : step->map.nodes)
            slots[id] = &value;
        if (step->map.roots)
            saved_roots = &*step->map.roots;
        if (step->map.connections)
            saved_connections = &*step->map.connections;
    }
    if (from->map.lines != map.lines || from->map.shape != map.shape)
        return false;
    if ((saved_roots && *saved_roots != map.roots) || (saved_connections && *saved_connections != map.connections))
        return false;
    return std::all_of(slots.begin(), slots.end(), [&](auto const& slot) {
        auto const& [id, saved] = slot;
        if (!saved->has_value() || !map.is_live(id))
            return saved->has_value() == map.is_live(id);
        return **saved == map.node(id);
    });
}

void MapEditor::discard_change()
{
    pending.reset();
    map.stop_recording();
}

void MapEditor::revert_change()
{
    if (!pending)
        return;
    auto changes = map.stop_recording();
    map.swap_changes(changes);
    focused = pending->focused;
    selected = std::move(pending->selected);
    pending.reset();
}

void MapEditor::undo()
{
    if (rename) {
        PendingRename taken = std::move(*rename);
        rename.reset();
        Map const& shown = map;
        bool text_kept = !taken.created && shown.is_live(taken.node) && shown.node(taken.node).text == taken.old_text;
        bool bold_kept = text_kept && shown.node(taken.node).bold == taken.old_bold && !taken.pasted_nodes;
        abandon_rename(std::move(taken));
        lay_out();
        // Taking back a changed rename is the whole undo, and nothing of the redo
        // stack is what it took; an untouched one only ends, and the last step is
        // undone as well.
        if (!bold_kept) {
            history.forget_redo();
            reveal_restored_selection();
            return;
        }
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
    settle_saved();
    selected_connection.reset();
    std::size_t const shown_before = shown_nodes(boxes);
    lay_out();
    if (shown_before > shown_nodes(boxes) + LARGE_DROP)
        base::give_back_free_memory();
    reveal_restored_selection();
}

void MapEditor::reveal_restored_selection()
{
    if (focused) {
        reveal_node(*focused);
        return;
    }
    if (!camera.has_viewport())
        return;
    bool const any_in_view = std::ranges::any_of(boxes.boxes, [&](auto const& box) { return box && camera.shows(box->x, box->y, box->width, box->height); });
    if (!any_in_view)
        reveal_node(map.main_topic());
}

}
