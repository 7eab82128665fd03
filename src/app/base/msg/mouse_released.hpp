#pragma once

#include "app/base/message.hpp"
#include "app/base/pane_address.hpp"

namespace app::msg {

// The left mouse button was released.
struct MouseReleased {
    static constexpr MessageKind KIND = MessageKind::MouseReleased;

    WindowId window {};
};

}
