/*
 * Carries the modifiers as one 32-bit value, zero by default, without a window.
 */
#pragma once

#include "app/base/message.hpp"

#include <cstdint>

namespace app::msg {

// The pressed modifiers changed.
struct ModifiersChanged {
    static constexpr MessageKind KIND = MessageKind::ModifiersChanged;

    std::uint32_t modifiers {};
};

}
