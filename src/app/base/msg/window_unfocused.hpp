#pragma once

#include "app/base/message.hpp"
#include "app/base/pane_address.hpp"

namespace app::msg {

// A window lost the focus.
struct WindowUnfocused {
    static constexpr MessageKind KIND = MessageKind::WindowUnfocused;

    WindowId window {};
};

}
