#pragma once

#include "app/base/message.hpp"
#include "app/base/pane_address.hpp"

#include <optional>

namespace app::msg {

// A menu (or the palette) that opened in the window took the keyboard from the widget
// that held it, none when no widget did.
struct MenuTookKeys {
    static constexpr MessageKind KIND = MessageKind::MenuTookKeys;

    WindowId window {};
    std::optional<kit::core::Id> focused {};
    bool palette { false };
};

}
