#pragma once

#include "app/base/message.hpp"
#include "app/base/watch_batch.hpp"

namespace app::msg {

// Files of open documents changed.
struct OpenFilesChanged {
    static constexpr MessageKind KIND = MessageKind::OpenFilesChanged;

    WatchBatch batch {};
};

}
