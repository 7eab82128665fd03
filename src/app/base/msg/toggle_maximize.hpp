#pragma once

#include "app/base/message.hpp"
#include "app/base/pane_address.hpp"

namespace app::msg {

// The title bar asks to maximise or restore a window.
struct ToggleMaximize {
    static constexpr MessageKind KIND = MessageKind::ToggleMaximize;

    WindowId window {};
};

}
