#pragma once

#include "kit/core/id.hpp"
#include "kit/core/pane_grid.hpp"

#include <compare>
#include <cstdint>
#include <filesystem>

namespace app {

using Path = std::filesystem::path;
using kit::core::WindowId;
// The pane grid's handle: unique within its tab only, the first pane of a tab is 0.
using kit::core::PaneId;

// From one process-wide counter starting at 0; never reused while the process runs.
struct TabId {
    std::uint64_t value { 0 };
    auto operator<=>(TabId const&) const = default;

    static TabId next();
};

// One pane of one tab of one window, as messages and task results address it. It may
// outlive its pane: every use looks the three ids up again.
struct PaneAddress {
    WindowId window {};
    TabId tab {};
    PaneId pane {};
    auto operator<=>(PaneAddress const&) const = default;
};

}
