#pragma once

#include "app/base/message.hpp"
#include "app/base/pane_address.hpp"

namespace app::msg {

// A press on a tab of the tab bar.
struct TabPressed {
    static constexpr MessageKind KIND = MessageKind::TabPressed;

    WindowId window {};
    TabId tab {};
};

}
