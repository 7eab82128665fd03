#pragma once

#include "app/base/message.hpp"
#include "app/base/pane_address.hpp"

namespace app::msg {

// The pointer entered or left a pane.
struct PaneHovered {
    static constexpr MessageKind KIND = MessageKind::PaneHovered;

    WindowId window {};
    TabId tab {};
    PaneId pane {};
    bool entered { false };
};

}
