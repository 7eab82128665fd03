#pragma once

#include "app/message.hpp"
#include "app/later_types.hpp"
#include "app/split/pane_address.hpp"

#include <memory>
#include <optional>
#include <string>

namespace app::msg {

// An import finished.
struct Imported {
    static constexpr MessageKind KIND = MessageKind::Imported;

    std::shared_ptr<ImportOutcome> outcome {};
    std::string source_name {};
    // The pane that takes the map when it is still free: an outline named at the start goes to the first window's.
    std::optional<PaneAddress> into {};
};

}
