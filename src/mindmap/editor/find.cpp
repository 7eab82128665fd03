/*
 * Keeps the find bar's matches, current match and status in step with the query and the map.
 * Events come in through `find`, which searches with `run_find` when the bar opens or the query
 * changes and otherwise walks the existing matches with `step`. `refresh_find` searches again
 * without losing the user's place. They share one rule: `current` is empty when there are no
 * matches and otherwise an index below their count.
 */
#include "base/overloaded.hpp"
#include "mindmap/editor/editor.hpp"

#include <algorithm>

namespace mindmap::editor {

void MapEditor::run_find(bool from_focus)
{
    find_bar.moved = false;
    // A closed bar, or one with no query yet, searches with null.
    auto const* query = find_bar.open && find_bar.folded_query ? &*find_bar.folded_query : nullptr;
    auto found = layout::find_in_map(map, query, focused, from_focus, find_bar.matches);
    if (find_bar.matches.empty())
        find_bar.current.reset();
    else
        find_bar.current = found.reached_focus && found.start < find_bar.matches.size() ? found.start : 0;
    // The start index counts only if the search reached the focus and it lies in range; otherwise
    // the first match is current.
    find_bar.status.clear();
    if (find_bar.folded_query)
        find_bar.status = find::find_status(find_bar.current.value_or(0), find_bar.matches.size());
}

void MapEditor::refresh_find()
{
    if (!find_bar.open || !find_bar.folded_query)
        return;
    auto& find = find_bar;
    // The current match is remembered by node, since its index may shift in the new list: a match
    // at 3 whose node now sits at 5 stays current as 5. If the node no longer matches, the old
    // index stands, or 0 once it is past the end.
    std::optional<NodeId> kept;
    if (find.current && *find.current < find.matches.size())
        kept = find.matches[*find.current];
    (void)layout::find_in_map(map, &*find.folded_query, std::nullopt, false, find.matches);
    std::size_t index = find.current.value_or(0);
    if (kept)
        if (auto at = std::find(find.matches.begin(), find.matches.end(), *kept); at != find.matches.end())
            index = static_cast<std::size_t>(at - find.matches.begin());
    if (find.matches.empty())
        find.current.reset();
    else
        find.current = index < find.matches.size() ? index : 0;
    find.status = find::find_status(find.current.value_or(0), find.matches.size());
}

namespace {

// Next or previous of the matches, wrapping; the status follows.
void step(MapFind& find, bool forward)
{
    // Callers make sure there is a match, as `% n` needs n above zero. Adding n - 1 steps back
    // without going below zero: with 5 matches, 0 goes back to 4, and 4 goes forward to 0.
    std::size_t n = find.matches.size();
    if (!find.current)
        find.current = forward ? 0 : n - 1;
    else
        find.current = forward ? (*find.current + 1) % n : (*find.current + n - 1) % n;
    find.moved = false;
    find.status.clear();
    if (find.folded_query)
        find.status = find::find_status(*find.current, n);
}

}

MapTask MapEditor::find(FindEvent event)
{
    auto open = [&]() {
        commit_rename();
        bool was_open = find_bar.open;
        find_bar.open = true;
        // An open bar keeps its matches and place; only the input is focused and selected again.
        if (!was_open) {
            run_find(false);
            reveal_match();
        }
        return operation_task(focus_text_input(find_input), select_text_input(find_input));
    };
    auto go = [&](bool forward, bool from_focus) -> MapTask {
        if (!find_bar.open) {
            if (find_bar.query.empty())
                return open();
            // Opens on the first match after the focused node, without taking
            // the keyboard.
            commit_rename();
            find_bar.open = true;
            run_find(from_focus);
            // Backward, the match the search chose is stepped back from at once, so 0 becomes the
            // last.
            if (!forward && !find_bar.matches.empty())
                step(find_bar, false);
            reveal_match();
            return MapTask::none();
        }
        if (!find_bar.matches.empty())
            step(find_bar, forward);
        reveal_match();
        return MapTask::none();
    };
    return std::visit(base::Overloaded {
                          [&](FindEvent::Open) { return open(); },
                          [&](FindEvent::Query& query) {
                              if (query.text != find_bar.query) {
                                  // Folded before the move below empties the text.
                                  find_bar.folded_query = find::fold_query(query.text);
                                  find_bar.query = std::move(query.text);
                                  run_find(false);
                                  reveal_match();
                              }
                              return MapTask::none();
                          },
                          [&](FindEvent::Next) { return go(true, true); },
                          [&](FindEvent::Submit) { return go(true, true); },
                          [&](FindEvent::Previous) { return go(false, false); },
                          [&](FindEvent::Close) {
                              // Read before the matches are cleared. The match becomes the
                              // selection unless the user has changed the selection by hand since
                              // the last step.
                              std::optional<NodeId> current;
                              if (find_bar.current)
                                  current = find_bar.matches[*find_bar.current];
                              bool moved = find_bar.moved;
                              find_bar.open = false;
                              find_bar.matches.clear();
                              find_bar.current.reset();
                              find_bar.status = find_bar.folded_query ? "No matches" : "";
                              if (current && !moved && map.is_live(*current))
                                  select_only(*current);
                              return MapTask::none();
                          },
                      },
        event.value);
}

}
