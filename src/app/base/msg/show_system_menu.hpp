#pragma once

#include "app/base/message.hpp"
#include "app/base/pane_address.hpp"

namespace app::msg {

// The title bar asks to show a window's system menu.
struct ShowSystemMenu {
    static constexpr MessageKind KIND = MessageKind::ShowSystemMenu;

    WindowId window {};
};

}
