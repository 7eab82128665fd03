#pragma once

#include "app/message.hpp"
#include "app/split/pane_address.hpp"

namespace app::msg {

// The mouse's Back or Forward button.
struct MouseBackForward {
    static constexpr MessageKind KIND = MessageKind::MouseBackForward;

    WindowId window {};
    bool back { false };
};

}
