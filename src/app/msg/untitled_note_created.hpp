#pragma once

#include "app/message.hpp"
#include "app/document/loaded.hpp"
#include "app/split/pane_address.hpp"

namespace app::msg {

// A new untitled note was created for a pane.
struct UntitledNoteCreated {
    static constexpr MessageKind KIND = MessageKind::UntitledNoteCreated;

    PaneAddress address {};
    FileResult<Path> result;
};

}
