#pragma once

#include "app/message.hpp"
#include "app/document/loaded.hpp"
#include "app/split/pane_address.hpp"

namespace app::msg {

// A new board was created for a pane.
struct BoardCreated {
    static constexpr MessageKind KIND = MessageKind::BoardCreated;

    PaneAddress address {};
    FileResult<Path> result;
};

}
