#pragma once

#include "app/base/message.hpp"
#include "app/base/pane_address.hpp"
#include "graph_event/vec2.hpp"

#include <cstdint>
#include <memory>
#include <vector>

namespace app {

// What a job of graph steps reached: how many steps ran, and the places, velocities
// and heat after them.
struct GraphSteps {
    std::uint64_t job { 0 };
    int steps { 0 }; // how many ran
    std::vector<graph_event::Vec2> positions {};
    std::vector<graph_event::Vec2> velocities {};
    float heat { 0 };
};

}

namespace app::msg {

// Steps of the graph a pane shows, run on a worker thread.
struct GraphStepped {
    static constexpr MessageKind KIND = MessageKind::GraphStepped;

    PaneAddress address {};
    std::shared_ptr<GraphSteps const> result {};
};

}
