#pragma once

#include "app/base/message.hpp"
#include "app/base/pane_address.hpp"

namespace app::msg {

// Escape that a focused widget captured.
struct EscapePressed {
    static constexpr MessageKind KIND = MessageKind::EscapePressed;

    WindowId window {};
};

}
