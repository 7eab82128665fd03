#pragma once

#include "app/base/message.hpp"
#include "app/base/loaded.hpp"
#include "app/base/pane_address.hpp"

namespace app::msg {

// A note was created from a title for a pane.
struct NoteCreated {
    static constexpr MessageKind KIND = MessageKind::NoteCreated;

    PaneAddress address {};
    FileResult<Path> result;
};

}
