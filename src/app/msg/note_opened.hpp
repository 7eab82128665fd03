#pragma once

#include "app/message.hpp"
#include "app/document/loaded.hpp"
#include "app/split/pane_address.hpp"

namespace app::msg {

// A note file read for a pane.
struct NoteOpened {
    static constexpr MessageKind KIND = MessageKind::NoteOpened;

    PaneAddress address {};
    NoteResult result;
    // The file that was read, named when it could not be.
    Path path {};
};

}
