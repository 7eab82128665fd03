#pragma once

#include "app/base/message.hpp"
#include "app/base/loaded.hpp"
#include "app/base/pane_address.hpp"

#include <vector>

namespace app::msg {

// A map file read for a pane.
struct MapOpened {
    static constexpr MessageKind KIND = MessageKind::MapOpened;

    PaneAddress address {};
    MapResult result;
    // The file that was read.
    Path path {};
    // Chosen by the program, not the user: a failure shows the document chooser
    // instead of an error.
    bool on_behalf { false };
    // Maps tried before it that did not read.
    std::vector<Path> unreadable {};
};

}
