#pragma once

#include "app/base/message.hpp"
#include "app/base/loaded.hpp"
#include "app/base/pane_address.hpp"

namespace app::msg {

// A node's missing linked note was created.
struct LinkedNoteCreated {
    static constexpr MessageKind KIND = MessageKind::LinkedNoteCreated;

    bool split { false };
    PaneAddress address {};
    FileResult<Path> result;
};

}
