#pragma once

#include "app/message.hpp"
#include "app/document/loaded.hpp"
#include "app/split/pane_address.hpp"

namespace app::msg {

// A quick note was created for a pane.
struct QuickNoteCreated {
    static constexpr MessageKind KIND = MessageKind::QuickNoteCreated;

    PaneAddress address {};
    FileResult<Path> result;
};

}
