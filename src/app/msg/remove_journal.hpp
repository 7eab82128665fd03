/*
 * Asks the application to remove a journal, which its path alone identifies.
 */
#pragma once

#include "app/message.hpp"
#include "app/split/pane_address.hpp"

namespace app::msg {

// Remove a journal folder.
struct RemoveJournal {
    static constexpr MessageKind KIND = MessageKind::RemoveJournal;

    Path path {};
};

}
