#pragma once

#include "app/base/message.hpp"

namespace app::msg {

// The answer to the question asked when the unsaved work could not be kept at the end:
// quit all the same, losing it, or keep the windows open.
struct LoseWorkAnswered {
    static constexpr MessageKind KIND = MessageKind::LoseWorkAnswered;

    bool quit { false };
};

}
