#pragma once

#include "app/message.hpp"
#include "app/document/loaded.hpp"
#include "app/split/pane_address.hpp"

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
