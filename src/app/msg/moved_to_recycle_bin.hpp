#pragma once

#include "app/message.hpp"
#include "app/document/loaded.hpp"
#include "app/split/pane_address.hpp"

namespace app::msg {

// A file or folder was moved to the Recycle Bin.
struct MovedToRecycleBin {
    static constexpr MessageKind KIND = MessageKind::MovedToRecycleBin;

    FileResult<Path> result;
};

}
