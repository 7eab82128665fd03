#pragma once

#include "app/base/message.hpp"

#include <cstdint>

namespace app::msg {

// A second has passed since notebook reads were held back for the pointer over a
// sidebar, or since the last look: they are due once the pointer has not moved since.
struct SidebarStill {
    static constexpr MessageKind KIND = MessageKind::SidebarStill;

    // The count of the pointer's moves over the sidebars when the second began.
    std::uint64_t moves { 0 };
};

}
