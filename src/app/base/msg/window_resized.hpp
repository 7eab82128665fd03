/*
 * Pairs the window's id with its width and height as floats, zero unless set.
 */
#pragma once

#include "app/base/message.hpp"
#include "app/base/pane_address.hpp"

namespace app::msg {

// A window was resized.
struct WindowResized {
    static constexpr MessageKind KIND = MessageKind::WindowResized;

    WindowId window {};
    float width { 0 };
    float height { 0 };
};

}
