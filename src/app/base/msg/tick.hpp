/*
 * Carries the frame's instant, which is default-constructed unless the sender sets it.
 */
#pragma once

#include "app/base/message.hpp"
#include "kit/core/event.hpp"

#include <cstdint>

namespace app::msg {

// An animation frame.
struct Tick {
    static constexpr MessageKind KIND = MessageKind::Tick;

    kit::core::Instant now {};
};

}
