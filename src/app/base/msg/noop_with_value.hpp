#pragma once

#include "app/base/message.hpp"

#include <cstdint>

namespace app::msg {

// Nothing to do, with a value the arm ignores.
struct NoopWithValue {
    static constexpr MessageKind KIND = MessageKind::NoopWithValue;

    std::uint64_t value { 0 };
};

}
