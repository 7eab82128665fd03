#pragma once

#include "app/base/message.hpp"
#include "app/base/pane_address.hpp"

namespace app::msg {

// The mouse's Back or Forward button.
struct MouseBackForward {
    static constexpr MessageKind KIND = MessageKind::MouseBackForward;

    WindowId window {};
    bool back { false };
};

}
