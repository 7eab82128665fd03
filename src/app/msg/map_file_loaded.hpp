#pragma once

#include "app/message.hpp"
#include "app/document/loaded.hpp"

#include <optional>

namespace app::msg {

// A map file loaded for no particular pane.
struct MapFileLoaded {
    static constexpr MessageKind KIND = MessageKind::MapFileLoaded;

    std::optional<MapResult> outcome {};
};

}
