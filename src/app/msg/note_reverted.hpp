#pragma once

#include "app/message.hpp"
#include "app/document/loaded.hpp"
#include "app/split/pane_address.hpp"

namespace app::msg {

// The file read of the revert command for a note.
struct NoteReverted {
    static constexpr MessageKind KIND = MessageKind::NoteReverted;

    PaneAddress address {};
    NoteResult result;
};

}
