#pragma once

#include "app/message.hpp"
#include "app/split/pane_address.hpp"

namespace app::msg {

// Remove a path from the recent list.
struct RemoveRecent {
    static constexpr MessageKind KIND = MessageKind::RemoveRecent;

    Path path {};
};

}
