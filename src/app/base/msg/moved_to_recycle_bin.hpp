#pragma once

#include "app/base/message.hpp"
#include "app/base/loaded.hpp"
#include "app/base/pane_address.hpp"

namespace app::msg {

// A file or folder was moved to the Recycle Bin.
struct MovedToRecycleBin {
    static constexpr MessageKind KIND = MessageKind::MovedToRecycleBin;

    FileResult<Path> result;
};

}
