#pragma once

#include "app/message.hpp"
#include "app/split/pane_address.hpp"

namespace app::msg {

// The title bar asks to move a window.
struct DragWindow {
    static constexpr MessageKind KIND = MessageKind::DragWindow;

    WindowId window {};
};

}
