#pragma once

#include "app/base/message.hpp"
#include "app/base/pane_address.hpp"

namespace app::msg {

// The pointer entered or left a tab.
struct TabHovered {
    static constexpr MessageKind KIND = MessageKind::TabHovered;

    WindowId window {};
    TabId tab {};
    bool entered { false };
};

}
