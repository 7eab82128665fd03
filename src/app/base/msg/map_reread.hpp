#pragma once

#include "app/base/message.hpp"
#include "app/base/loaded.hpp"
#include "app/base/pane_address.hpp"

#include <cstdint>
#include <optional>

namespace app::msg {

// A map read again after its file changed.
struct MapReread {
    static constexpr MessageKind KIND = MessageKind::MapReread;

    PaneAddress address {};
    std::uint64_t document { 0 };
    std::optional<LoadedMap> map {};
};

}
