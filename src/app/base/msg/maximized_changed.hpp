#pragma once

#include "app/base/message.hpp"
#include "app/base/pane_address.hpp"

#include <cstdint>

namespace app::msg {

// The title bar reports the maximized state (flag 0) or the maximize button's hover (flag 1).
struct MaximizedChanged {
    static constexpr MessageKind KIND = MessageKind::MaximizedChanged;

    WindowId window {};
    std::uint8_t flag { 0 };
    bool value { false };
};

}
