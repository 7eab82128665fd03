#pragma once

#include "app/base/message.hpp"
#include "app/base/loaded.hpp"
#include "app/base/pane_address.hpp"

#include <cstdint>

namespace app::msg {

// The file read of the revert command for a map.
struct MapReverted {
    static constexpr MessageKind KIND = MessageKind::MapReverted;

    PaneAddress address {};
    std::uint64_t document { 0 };
    MapResult result;
};

}
