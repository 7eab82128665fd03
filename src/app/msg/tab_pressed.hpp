#pragma once

#include "app/message.hpp"
#include "app/split/pane_address.hpp"

namespace app::msg {

// A press on a tab of the tab bar.
struct TabPressed {
    static constexpr MessageKind KIND = MessageKind::TabPressed;

    WindowId window {};
    TabId tab {};
};

}
