#pragma once

#include "app/message.hpp"
#include "app/document/loaded.hpp"
#include "app/split/pane_address.hpp"

namespace app::msg {

// A node's missing linked note was created.
struct LinkedNoteCreated {
    static constexpr MessageKind KIND = MessageKind::LinkedNoteCreated;

    bool split { false };
    PaneAddress address {};
    FileResult<Path> result;
};

}
