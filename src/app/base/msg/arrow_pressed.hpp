#pragma once

#include "app/base/message.hpp"
#include "app/base/key_press.hpp"
#include "app/base/pane_address.hpp"

namespace app::msg {

// An arrow key that a focused widget captured.
struct ArrowPressed {
    static constexpr MessageKind KIND = MessageKind::ArrowPressed;

    WindowId window {};
    KeyPress key {};
};

}
