#pragma once

#include "app/base/message.hpp"
#include "app/base/pane_address.hpp"

namespace app::msg {

// A file dropped on a window.
struct FileDropped {
    static constexpr MessageKind KIND = MessageKind::FileDropped;

    WindowId window {};
    Path path {};
};

}
