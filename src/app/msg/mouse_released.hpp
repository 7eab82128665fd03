#pragma once

#include "app/message.hpp"
#include "app/split/pane_address.hpp"

namespace app::msg {

// The left mouse button was released.
struct MouseReleased {
    static constexpr MessageKind KIND = MessageKind::MouseReleased;

    WindowId window {};
};

}
