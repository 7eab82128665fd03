#pragma once

// What happens to a graph pane: the canvas's pointer and wheel input, the zoom
// commands and the canvas's size, applied by `Graph::apply`.

#include "graph_event/vec2.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <variant>

namespace graph_event {

using NodeIndex = std::uint32_t;

struct GraphEvent {
    // The node under the pointer changed.
    struct Hover {
        std::optional<NodeIndex> node;
    };
    // The view moves by a screen delta (a background drag, the wheel).
    struct Pan {
        Vec2 delta;
    };
    // `anchor` is a screen offset from the viewport's centre that stays put.
    struct Zoom {
        Vec2 anchor;
        float factor { 1 };
    };
    struct DragStart {
        NodeIndex node { 0 };
    };
    // The dragged node's new place, in graph units.
    struct DragMove {
        Vec2 point;
    };
    struct DragEnd { };
    // A click on a node: the application opens its document in the pane.
    struct Open {
        std::filesystem::path path;
    };
    struct Resized {
        Vec2 size;
    };

    using Value = std::variant<Hover, Pan, Zoom, DragStart, DragMove, DragEnd, Open, Resized>;
    Value value;
};

}
