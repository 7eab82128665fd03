#pragma once

#include "app/base/message.hpp"
#include "app/base/pane_address.hpp"
#include "kit/core/task.hpp"

namespace app::msg {

// The title bar asks to resize a window from an edge or corner.
struct DragResizeWindow {
    static constexpr MessageKind KIND = MessageKind::DragResizeWindow;

    WindowId window {};
    kit::core::ResizeEdge edge { kit::core::ResizeEdge::South };
};

}
