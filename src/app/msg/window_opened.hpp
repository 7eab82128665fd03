/*
 * Tells the application by id alone which window has opened.
 */
#pragma once

#include "app/message.hpp"
#include "app/split/pane_address.hpp"

namespace app::msg {

// A window opened.
struct WindowOpened {
    static constexpr MessageKind KIND = MessageKind::WindowOpened;

    WindowId window {};
};

}
