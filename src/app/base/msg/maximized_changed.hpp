#pragma once

#include "app/base/message.hpp"
#include "app/base/pane_address.hpp"
#include "platform/title_bar/event.hpp"


namespace app::msg {

// The title bar reports the maximized state or the maximize button's hover.
struct MaximizedChanged {
    static constexpr MessageKind KIND = MessageKind::MaximizedChanged;

    WindowId window {};
    platform::title_bar::EventKind kind { platform::title_bar::EventKind::Maximized };
    bool value { false };
};

}
