#pragma once

#include "app/base/message.hpp"
#include "app/base/key_press.hpp"
#include "app/base/pane_address.hpp"

namespace app::msg {

// A key press that no widget captured.
struct KeyPressed {
    static constexpr MessageKind KIND = MessageKind::KeyPressed;

    WindowId window {};
    KeyPress key {};
};

}
