#pragma once

#include "app/base/message.hpp"
#include "app/base/loaded.hpp"
#include "app/base/pane_address.hpp"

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
