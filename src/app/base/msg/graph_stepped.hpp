#pragma once

#include "app/base/message.hpp"
#include "app/base/pane_address.hpp"

#include <memory>

namespace app::graph::web {
struct Stepped;
}

namespace app::msg {

// Steps of the graph a pane shows, run on a worker thread.
struct GraphStepped {
    static constexpr MessageKind KIND = MessageKind::GraphStepped;

    PaneAddress address {};
    std::shared_ptr<graph::web::Stepped const> result {};
};

}
