#pragma once

#include "app/message.hpp"
#include "app/opening/watch_batch.hpp"

namespace app::msg {

// Files changed in a notebook folder.
struct NotebookFilesChanged {
    static constexpr MessageKind KIND = MessageKind::NotebookFilesChanged;

    WatchBatch batch {};
};

}
