#pragma once

#include "app/base/message.hpp"
#include "app/base/loaded.hpp"
#include "app/base/pane_address.hpp"

namespace app::msg {

// A quick note was created for a pane.
struct QuickNoteCreated {
    static constexpr MessageKind KIND = MessageKind::QuickNoteCreated;

    PaneAddress address {};
    FileResult<Path> result;
};

}
