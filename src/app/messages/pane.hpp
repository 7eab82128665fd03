#pragma once

#include "app/message.hpp"
#include "app/pane_address.hpp"

#include <memory>

namespace mindmap {
struct MapMessage;
}

namespace app::msg {

// A message of a pane's content.
struct Pane {
    static constexpr MessageKind KIND = MessageKind::Pane;

    PaneAddress address {};
    std::shared_ptr<mindmap::MapMessage> message {};
};

}
