#pragma once

#include "app/message.hpp"
#include "app/split/pane_address.hpp"

#include <optional>

namespace app::msg {

// A document chosen to open, none when the dialog was cancelled.
struct OpenPaths {
    static constexpr MessageKind KIND = MessageKind::OpenPaths;

    std::optional<Path> path {};
    std::optional<PaneAddress> target {};
};

}
