#pragma once

#include "app/base/message.hpp"
#include "app/base/pane_address.hpp"

namespace app::msg {

// A window's context menu is to close.
struct ContextMenuClosed {
    static constexpr MessageKind KIND = MessageKind::ContextMenuClosed;

    WindowId window {};
};

}
