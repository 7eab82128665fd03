#pragma once

#include "app/base/message.hpp"
#include "app/base/msg/map_saved.hpp"
#include "app/base/pane_address.hpp"

#include <memory>

namespace app::msg {

// The save of a map whose tab closes finished.
struct MapSavedForClose {
    static constexpr MessageKind KIND = MessageKind::MapSavedForClose;

    PaneAddress address {};
    std::shared_ptr<MapSaveOutcome> outcome {};
};

}
