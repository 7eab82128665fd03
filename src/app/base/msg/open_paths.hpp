#pragma once

#include "app/base/message.hpp"
#include "app/base/pane_address.hpp"

#include <optional>

namespace app::msg {

// A document chosen to open, none when the dialog was cancelled.
struct OpenPaths {
    static constexpr MessageKind KIND = MessageKind::OpenPaths;

    std::optional<Path> path {};
    std::optional<PaneAddress> target {};
};

}
