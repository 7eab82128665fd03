/*
 * Pairs a window's id with its new scale factor, which defaults to 1.
 */
#pragma once

#include "app/message.hpp"
#include "app/split/pane_address.hpp"

namespace app::msg {

// A window's scale factor changed.
struct WindowRescaled {
    static constexpr MessageKind KIND = MessageKind::WindowRescaled;

    WindowId window {};
    float scale { 1 };
};

}
