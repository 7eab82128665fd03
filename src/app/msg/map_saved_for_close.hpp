#pragma once

#include "app/message.hpp"
#include "app/later_types.hpp"
#include "app/split/pane_address.hpp"

#include <memory>

namespace app::msg {

// The save of a map whose tab closes finished.
struct MapSavedForClose {
    static constexpr MessageKind KIND = MessageKind::MapSavedForClose;

    PaneAddress address {};
    std::shared_ptr<MapSaveOutcome> outcome {};
};

}
