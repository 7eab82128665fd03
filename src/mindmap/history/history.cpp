/*
 * Moves steps between the two stacks by exchanging their contents with the live state, so one
 * function serves both directions.
 */
#include "mindmap/history/history.hpp"

#include <utility>

namespace mindmap::history {

namespace {

bool swap_top(std::vector<MapSnapshot>& from, std::vector<MapSnapshot>& to, MapState state)
{
    if (from.empty())
        return false;
    MapSnapshot step = std::move(from.back());
    from.pop_back();
    // `state` is a copy, but its members are references, so these swaps change the caller's values
    // and leave the state from before in `step`.
    state.map.swap_changes(step.map);
    std::swap(state.focused, step.focused);
    std::swap(state.selected, step.selected);
    std::swap(state.revision, step.revision);
    // Undo and redo only move steps, so the stacks together stay within the limit.
    to.push_back(std::move(step));
    return true;
}

}

void History::push(MapSnapshot step)
{
    if (m_undo.size() >= LIMIT)
        m_undo.erase(m_undo.begin());
    m_undo.push_back(std::move(step));
    m_redo.clear();
}

bool History::undo(MapState state) { return swap_top(m_undo, m_redo, state); }

bool History::redo(MapState state) { return swap_top(m_redo, m_undo, state); }

}
