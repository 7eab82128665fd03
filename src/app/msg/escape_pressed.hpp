#pragma once

#include "app/message.hpp"
#include "app/split/pane_address.hpp"

namespace app::msg {

// Escape that a focused widget captured.
struct EscapePressed {
    static constexpr MessageKind KIND = MessageKind::EscapePressed;

    WindowId window {};
};

}
