#pragma once

// Work that waits for a document or the current notebook to show before it can be done.

#include "app/base/pane_address.hpp"
#include "library/search.hpp"
#include "mindmap/key.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

namespace app {

// How a node revealed in a map just opened is shown: at the zoom the map opened at, or,
// for a search hit, back at actual size when the map is shown below 0.6.
enum class RevealZoom : std::uint8_t {
    Keep,
    Readable,
};

struct PendingWork {
    // A node to show in a map that is still loading into the pane.
    struct Reveal {
        Path path;
        PaneAddress address;
        mindmap::NodeKey key;
        RevealZoom zoom { RevealZoom::Keep };
    };
    std::optional<Reveal> reveal {};
    // A place in a note to select once the note shows in that pane.
    struct Open {
        Path path;
        PaneAddress address;
        library::search::NoteRange place;
    };
    std::optional<Open> open {};
    // A note opened from a map node, to become that pane's note card.
    std::optional<std::pair<PaneAddress, Path>> note_panel {};
    // A note file just made, whose caret goes to its end once it shows in that pane.
    std::optional<std::pair<PaneAddress, Path>> new_note {};
    // A pane that waits for the current notebook before it chooses what to show, and a
    // document to open beside it then.
    std::optional<PaneAddress> start_pane {};
    std::optional<Path> split_document {};
    // A todo to put the caret at once its note shows in that pane.
    struct Todo {
        Path path;
        PaneAddress address;
        std::size_t index { 0 };
    };
    std::optional<Todo> todo {};
};

}
