#pragma once

// What a window's command palette and a start pane's document chooser hold as far as
// the panes need it: the mode it was opened in and its search field. The rows and
// their filtering belong to the palette itself.

#include "kit/core/id.hpp"

#include <cstdint>
#include <string>

namespace app {

struct CommandPalette {
    // 2 "Open in this pane…", 3 the document chooser ("Search…"), 6 the notebook search.
    std::uint8_t mode { 3 };
    std::string query {};
    kit::core::Id input = kit::core::Id::unique();
};

}
