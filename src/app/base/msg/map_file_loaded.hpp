#pragma once

#include "app/base/message.hpp"
#include "app/base/loaded.hpp"

#include <optional>

namespace app::msg {

// A map file loaded for no particular pane.
struct MapFileLoaded {
    static constexpr MessageKind KIND = MessageKind::MapFileLoaded;

    std::optional<MapResult> outcome {};
};

}
