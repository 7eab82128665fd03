#pragma once

#include "app/message.hpp"
#include "app/split/pane_address.hpp"

namespace app::msg {

// A window is asked to close.
struct WindowCloseRequested {
    static constexpr MessageKind KIND = MessageKind::WindowCloseRequested;

    WindowId window {};
};

}
