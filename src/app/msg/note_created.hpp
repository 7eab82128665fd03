#pragma once

#include "app/message.hpp"
#include "app/document/loaded.hpp"
#include "app/split/pane_address.hpp"

namespace app::msg {

// A note was created from a title for a pane.
struct NoteCreated {
    static constexpr MessageKind KIND = MessageKind::NoteCreated;

    PaneAddress address {};
    FileResult<Path> result;
};

}
