#pragma once

#include "app/base/message.hpp"
#include "app/base/pane_address.hpp"

namespace app::msg {

// The title bar asks to move a window.
struct DragWindow {
    static constexpr MessageKind KIND = MessageKind::DragWindow;

    WindowId window {};
};

}
