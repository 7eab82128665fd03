#pragma once

#include "app/base/message.hpp"
#include "app/base/loaded.hpp"

namespace app::msg {

// A map loaded to open in a new window.
struct MapLoadedForNewWindow {
    static constexpr MessageKind KIND = MessageKind::MapLoadedForNewWindow;

    MapResult result;
};

}
