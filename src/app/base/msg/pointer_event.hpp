#pragma once

#include "app/base/message.hpp"
#include "app/base/pane_address.hpp"

namespace app::msg {

// A zoom gesture at a point of the window.
struct PointerEvent {
    static constexpr MessageKind KIND = MessageKind::PointerEvent;

    WindowId window {};
    float x { 0 };
    float y { 0 };
    float factor { 1 };
};

}
