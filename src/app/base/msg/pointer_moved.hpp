#pragma once

#include "app/base/message.hpp"
#include "app/base/pane_address.hpp"

namespace app::msg {

// The pointer moved inside a window.
struct PointerMoved {
    static constexpr MessageKind KIND = MessageKind::PointerMoved;

    WindowId window {};
    float x { 0 };
    float y { 0 };
};

}
