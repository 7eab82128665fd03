#pragma once

#include "app/base/message.hpp"
#include "app/base/loaded.hpp"
#include "app/base/pane_address.hpp"

namespace app::msg {

// A new untitled note was created for a pane.
struct UntitledNoteCreated {
    static constexpr MessageKind KIND = MessageKind::UntitledNoteCreated;

    PaneAddress address {};
    FileResult<Path> result;
};

}
