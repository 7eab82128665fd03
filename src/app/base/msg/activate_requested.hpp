#pragma once

#include "app/base/message.hpp"

namespace app::msg {

// A second start without an argument.
struct ActivateRequested {
    static constexpr MessageKind KIND = MessageKind::ActivateRequested;
};

}
