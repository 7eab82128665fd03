/*
 * Pairs the window's id with its scale, which is 1 unless set.
 */
#pragma once

#include "app/base/message.hpp"
#include "app/base/pane_address.hpp"

namespace app::msg {

// A window's scale factor changed.
struct WindowRescaled {
    static constexpr MessageKind KIND = MessageKind::WindowRescaled;

    WindowId window {};
    float scale { 1 };
};

}
