#pragma once

#include "app/base/message.hpp"
#include "app/base/pane_address.hpp"

namespace app::msg {

// A window is asked to close.
struct WindowCloseRequested {
    static constexpr MessageKind KIND = MessageKind::WindowCloseRequested;

    WindowId window {};
};

}
