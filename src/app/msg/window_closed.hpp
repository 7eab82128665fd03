/*
 * Tells the application by id alone which window has closed.
 */
#pragma once

#include "app/message.hpp"
#include "app/split/pane_address.hpp"

namespace app::msg {

// A window closed.
struct WindowClosed {
    static constexpr MessageKind KIND = MessageKind::WindowClosed;

    WindowId window {};
};

}
