/*
 * Carries the window's id alone; its size and position are not included.
 */
#pragma once

#include "app/base/message.hpp"
#include "app/base/pane_address.hpp"

namespace app::msg {

// A window opened.
struct WindowOpened {
    static constexpr MessageKind KIND = MessageKind::WindowOpened;

    WindowId window {};
};

}
