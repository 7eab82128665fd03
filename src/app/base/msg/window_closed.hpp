/*
 * Carries the window's id alone, with nothing else of its state.
 */
#pragma once

#include "app/base/message.hpp"
#include "app/base/pane_address.hpp"

namespace app::msg {

// A window closed.
struct WindowClosed {
    static constexpr MessageKind KIND = MessageKind::WindowClosed;

    WindowId window {};
};

}
