/*
 * Asks the application to remove a notebook, which its path alone identifies.
 */
#pragma once

#include "app/message.hpp"
#include "app/split/pane_address.hpp"

namespace app::msg {

// Remove a notebook.
struct RemoveNotebook {
    static constexpr MessageKind KIND = MessageKind::RemoveNotebook;

    Path path {};
};

}
