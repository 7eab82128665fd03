#pragma once

#include "kit/core/id.hpp"

#include <compare>
#include <cstdint>
#include <filesystem>

namespace app {

using Path = std::filesystem::path;
using kit::core::WindowId;

struct TabId {
    std::uint64_t value { 0 };
    auto operator<=>(TabId const&) const = default;
};
struct PaneId {
    std::uint64_t value { 0 };
    auto operator<=>(PaneId const&) const = default;
};

// One pane of one tab of one window, as messages and task results address it.
struct PaneAddress {
    WindowId window {};
    TabId tab {};
    PaneId pane {};
    auto operator<=>(PaneAddress const&) const = default;
};

}
