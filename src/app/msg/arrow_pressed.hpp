#pragma once

#include "app/message.hpp"
#include "app/keys/key_press.hpp"
#include "app/split/pane_address.hpp"

namespace app::msg {

// An arrow key that a focused widget captured.
struct ArrowPressed {
    static constexpr MessageKind KIND = MessageKind::ArrowPressed;

    WindowId window {};
    KeyPress key {};
};

}
