/*
 * Pairs the window's id with its position as floats, both zero unless set.
 */
#pragma once

#include "app/base/message.hpp"
#include "app/base/pane_address.hpp"

namespace app::msg {

// A window was moved.
struct WindowMoved {
    static constexpr MessageKind KIND = MessageKind::WindowMoved;

    WindowId window {};
    float x { 0 };
    float y { 0 };
};

}
