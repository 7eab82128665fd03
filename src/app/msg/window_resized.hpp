/*
 * Pairs a window's id with its new width and height, both floats.
 */
#pragma once

#include "app/message.hpp"
#include "app/split/pane_address.hpp"

namespace app::msg {

// A window was resized.
struct WindowResized {
    static constexpr MessageKind KIND = MessageKind::WindowResized;

    WindowId window {};
    float width { 0 };
    float height { 0 };
};

}
