#pragma once

#include "app/message.hpp"
#include "app/keys/key_press.hpp"
#include "app/split/pane_address.hpp"

namespace app::msg {

// A key press that no widget captured.
struct KeyPressed {
    static constexpr MessageKind KIND = MessageKind::KeyPressed;

    WindowId window {};
    KeyPress key {};
};

}
