#pragma once

#include "app/message.hpp"
#include "app/split/pane_address.hpp"

namespace app::msg {

// A window lost the focus.
struct WindowUnfocused {
    static constexpr MessageKind KIND = MessageKind::WindowUnfocused;

    WindowId window {};
};

}
