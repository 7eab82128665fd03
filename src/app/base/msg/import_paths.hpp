#pragma once

#include "app/base/message.hpp"
#include "app/base/pane_address.hpp"

#include <optional>

namespace app::msg {

// A file chosen in the Import dialog, none when cancelled.
struct ImportPaths {
    static constexpr MessageKind KIND = MessageKind::ImportPaths;

    std::optional<Path> path {};
    std::optional<PaneAddress> target {};
};

}
