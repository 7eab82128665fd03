#pragma once

#include "app/base/message.hpp"
#include "app/base/pane_address.hpp"

namespace app::msg {

// A window gained the focus.
struct WindowFocused {
    static constexpr MessageKind KIND = MessageKind::WindowFocused;

    WindowId window {};
};

}
