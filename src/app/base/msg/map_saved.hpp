#pragma once

#include "app/base/message.hpp"
#include "app/base/later_types.hpp"

#include <memory>

namespace app::msg {

// A map save finished.
struct MapSaved {
    static constexpr MessageKind KIND = MessageKind::MapSaved;

    std::shared_ptr<MapSaveOutcome> outcome {};
};

}
