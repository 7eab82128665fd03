#pragma once

#include "app/message.hpp"
#include "app/split/pane_address.hpp"

namespace app::msg {

// A file dropped on a window.
struct FileDropped {
    static constexpr MessageKind KIND = MessageKind::FileDropped;

    WindowId window {};
    Path path {};
};

}
