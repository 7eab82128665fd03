#pragma once

#include "app/base/message.hpp"
#include "app/base/pane_address.hpp"

namespace app::msg {

// The title bar asks to minimise a window.
struct MinimizeWindow {
    static constexpr MessageKind KIND = MessageKind::MinimizeWindow;

    WindowId window {};
};

}
