#pragma once

#include "app/base/message.hpp"

#include <cstdint>

namespace app::msg {

// An entry of a context menu was chosen.
struct MenuActionChosen {
    static constexpr MessageKind KIND = MessageKind::MenuActionChosen;

    std::uint8_t action { 0 };
};

}
