#pragma once

// The undo history of a map: the undo and redo stacks of the editor's earlier
// and later states. A step holds what one edit changed of the map (the old
// values of the slots it touched, `MapChanges`), never a whole copy, so a long
// history of a large map costs only what was edited.

#include "mindmap/mindmap.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <vector>

namespace mindmap::history {

// One undo or redo step: the map's side of the change, and the focus,
// selection and revision of that state.
struct MapSnapshot {
    mindmap::MapChanges map;
    std::optional<mindmap::NodeId> focused;
    std::set<mindmap::NodeId> selected;
    std::uint64_t revision { 0 };
};

// The part of the editor's state that a step swaps with.
struct MapState {
    mindmap::Map& map;
    std::optional<mindmap::NodeId>& focused;
    std::set<mindmap::NodeId>& selected;
    std::uint64_t& revision;
};

class History {
public:
    static constexpr std::size_t LIMIT = 200;

    // A new step on top of the undo stack; the oldest goes when the stack is
    // full, and the redo stack is emptied.
    void push(MapSnapshot step);
    // Swap the state with the top step of the one stack and put the step, now
    // holding the state from before, on the other; false when the stack is empty.
    bool undo(MapState state);
    bool redo(MapState state);
    // An edit was taken back before it became a step (a rename undone while it is
    // typed): the redo stack's steps would bring back older edits than the one the
    // undo took, so they go.
    void forget_redo() { m_redo.clear(); }

    std::vector<MapSnapshot> const& undo_steps() const { return m_undo; }
    std::vector<MapSnapshot> const& redo_steps() const { return m_redo; }

private:
    std::vector<MapSnapshot> m_undo; // the top is the back
    std::vector<MapSnapshot> m_redo;
};

}
