#pragma once

#include "app/base/message.hpp"
#include "app/base/loaded.hpp"
#include "app/base/pane_address.hpp"

namespace app::msg {

// The file read of the revert command for a note.
struct NoteReverted {
    static constexpr MessageKind KIND = MessageKind::NoteReverted;

    PaneAddress address {};
    NoteResult result;
};

}
