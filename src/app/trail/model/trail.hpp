#pragma once

// The trail of each pane: the documents it showed before (for going back) and those
// left by going back (for going forward). It is derived after every message from what
// the panes show; going back or forward only announces its step and opens a document.

#include "app/base/pane_address.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace app::trail {

enum class TrailStep : std::uint8_t { Back = 0, Forward = 1, None = 2 };

struct Trail {
    // Oldest first, at most `TRAIL_LIMIT` each.
    std::vector<Path> back {};
    std::vector<Path> forward {};
    std::optional<Path> current {};
    TrailStep pending { TrailStep::None };
};

inline constexpr std::size_t TRAIL_LIMIT = 100;

}
