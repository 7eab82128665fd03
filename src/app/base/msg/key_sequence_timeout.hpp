#pragma once

#include "app/base/message.hpp"
#include "app/base/pane_address.hpp"

namespace app::msg {

// The wait for the next chord of a key sequence ran out.
struct KeySequenceTimeout {
    static constexpr MessageKind KIND = MessageKind::KeySequenceTimeout;

    // The sequence's generation when its wait started; an older one is stale.
    std::uint64_t generation { 0 };
};

}
