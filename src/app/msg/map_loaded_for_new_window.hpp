#pragma once

#include "app/message.hpp"
#include "app/document/loaded.hpp"

namespace app::msg {

// A map loaded to open in a new window.
struct MapLoadedForNewWindow {
    static constexpr MessageKind KIND = MessageKind::MapLoadedForNewWindow;

    MapResult result;
};

}
