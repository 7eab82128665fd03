#pragma once

#include "app/message.hpp"
#include "app/split/pane_address.hpp"

namespace app::msg {

// A window gained the focus.
struct WindowFocused {
    static constexpr MessageKind KIND = MessageKind::WindowFocused;

    WindowId window {};
};

}
