/*
 * Carries the notebook's path, which is empty unless the sender sets it.
 */
#pragma once

#include "app/base/message.hpp"
#include "app/base/pane_address.hpp"

namespace app::msg {

// Remove a notebook.
struct RemoveNotebook {
    static constexpr MessageKind KIND = MessageKind::RemoveNotebook;

    Path path {};
};

}
