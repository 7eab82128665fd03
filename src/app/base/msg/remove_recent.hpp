#pragma once

#include "app/base/message.hpp"
#include "app/base/pane_address.hpp"

namespace app::msg {

// Remove a path from the recent list.
struct RemoveRecent {
    static constexpr MessageKind KIND = MessageKind::RemoveRecent;

    Path path {};
};

}
