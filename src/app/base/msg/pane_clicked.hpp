#pragma once

#include "app/base/message.hpp"
#include "app/base/pane_address.hpp"

namespace app::msg {

// A press on a pane of the split-pane grid.
struct PaneClicked {
    static constexpr MessageKind KIND = MessageKind::PaneClicked;

    PaneAddress address {};
};

}
