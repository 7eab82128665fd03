#pragma once

#include "app/base/message.hpp"

#include <cstdint>

namespace app::context_menu {
// Defined with the menus' entries; base names it only.
enum class ContextMenuAction : std::uint8_t;
}

namespace app::msg {

// An entry of a context menu was chosen.
struct MenuActionChosen {
    static constexpr MessageKind KIND = MessageKind::MenuActionChosen;

    context_menu::ContextMenuAction action {};
};

}
