/*
 * Carries the journal's path, which is empty unless the sender sets it.
 */
#pragma once

#include "app/base/message.hpp"
#include "app/base/pane_address.hpp"

namespace app::msg {

// Remove a journal folder.
struct RemoveJournal {
    static constexpr MessageKind KIND = MessageKind::RemoveJournal;

    Path path {};
};

}
