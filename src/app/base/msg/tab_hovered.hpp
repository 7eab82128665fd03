/*
 * Reports the pointer crossing a tab's edge by window and tab id; built without a direction, it
 * means `Left`.
 */
#pragma once

#include "app/base/message.hpp"
#include "app/base/pane_address.hpp"

#include <cstdint>

namespace app {

enum class TabHover : std::uint8_t {
    Entered,
    Left,
};

}

namespace app::msg {

// The pointer entered or left a tab.
struct TabHovered {
    static constexpr MessageKind KIND = MessageKind::TabHovered;

    WindowId window {};
    TabId tab {};
    TabHover hover { TabHover::Left };
};

}
