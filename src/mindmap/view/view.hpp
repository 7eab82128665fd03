#pragma once

// The element tree of one map pane, built afresh on every view pass from the
// pane's map editor: the canvas, the rename field over the node being renamed,
// the linked-note preview card, the find bar, the style palette, the undo and
// hint bars, the zoom bar and the open picker. It keeps nothing; every control
// publishes a `MapMessage` for the pane.

#include "kit/element.hpp"
#include "mindmap/canvas/map_canvas.hpp"
#include "mindmap/editor/editor.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>

namespace mindmap::view {

// What the view needs of the pane besides its map editor.
struct MapPaneContext {
    bool show_grid { true };
    bool show_hints { true };
    // Whether a node's note link names a known note; empty: every link counts as known.
    mindmap::canvas::NoteLinkKnown note_link_known {};
    float scale_factor { 1 };
    // The pane shows another view (Todos, Graph, a tag, Settings, Keyboard
    // Shortcuts) in place of its document.
    bool special_view { false };
    // The pane is on its start page (a new pane, or its document chooser).
    bool start_page { false };
    // The undo and redo depths of a note shown over the map.
    std::optional<std::pair<std::size_t, std::size_t>> note_history;
};

// The pane's element; its messages are `MapMessage`s.
kit::Element view_map(editor::MapEditor const&, MapPaneContext const&);

// The check the canvas asks whether a note link names a known note: the link's
// note name, lower-cased, looked up among the names (already lower-cased), which the
// check reads where they are: they outlive it. Not enabled, every link counts as known.
mindmap::canvas::NoteLinkKnown note_link_known(std::unordered_set<std::string> const& names, bool enabled);

// The first shown row of a picker's list of at most eight visible rows, so that
// the highlighted row is always among them.
std::size_t first_picker_row(std::size_t highlighted);

}
