#pragma once

#include "app/base/message.hpp"
#include "app/base/pane_address.hpp"

#include <cstdint>

namespace app::msg {

// A split of the pane grid was dragged.
struct PaneResized {
    static constexpr MessageKind KIND = MessageKind::PaneResized;

    WindowId window {};
    std::uint64_t split { 0 };
    float ratio { 0.5f };
};

}
