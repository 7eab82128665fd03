#pragma once

#include "app/base/message.hpp"
#include "app/base/loaded.hpp"
#include "app/base/pane_address.hpp"

namespace app::msg {

// A new board was created for a pane.
struct BoardCreated {
    static constexpr MessageKind KIND = MessageKind::BoardCreated;

    PaneAddress address {};
    FileResult<Path> result;
};

}
