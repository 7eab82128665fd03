#pragma once

#include "app/base/message.hpp"

namespace app::msg {

// Nothing to do.
struct Noop {
    static constexpr MessageKind KIND = MessageKind::Noop;
};

}
