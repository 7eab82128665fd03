#pragma once

#include "app/message.hpp"
#include "app/opening/watch_batch.hpp"

namespace app::msg {

// Files of open documents changed.
struct OpenFilesChanged {
    static constexpr MessageKind KIND = MessageKind::OpenFilesChanged;

    WatchBatch batch {};
};

}
