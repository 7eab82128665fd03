/*
 * Names the tab to close by its id together with its window's id.
 */
#pragma once

#include "app/message.hpp"
#include "app/split/pane_address.hpp"

namespace app::msg {

// A tab's close request.
struct CloseTabRequested {
    static constexpr MessageKind KIND = MessageKind::CloseTabRequested;

    WindowId window {};
    TabId tab {};
};

}
