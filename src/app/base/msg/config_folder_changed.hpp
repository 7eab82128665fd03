#pragma once

#include "app/base/message.hpp"
#include "app/base/watch_batch.hpp"

namespace app::msg {

// Files changed in the configuration folder.
struct ConfigFolderChanged {
    static constexpr MessageKind KIND = MessageKind::ConfigFolderChanged;

    WatchBatch batch {};
};

}
