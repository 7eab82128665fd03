/*
 * Carries a close request as a window and tab pair, naming no pane.
 */
#pragma once

#include "app/base/message.hpp"
#include "app/base/pane_address.hpp"

namespace app::msg {

// A tab's close request.
struct CloseTabRequested {
    static constexpr MessageKind KIND = MessageKind::CloseTabRequested;

    WindowId window {};
    TabId tab {};
};

}
