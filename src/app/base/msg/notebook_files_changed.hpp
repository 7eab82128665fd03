#pragma once

#include "app/base/message.hpp"
#include "app/base/watch_batch.hpp"

namespace app::msg {

// Files changed in a notebook folder.
struct NotebookFilesChanged {
    static constexpr MessageKind KIND = MessageKind::NotebookFilesChanged;

    WatchBatch batch {};
};

}
