#pragma once

#include "app/message.hpp"
#include "app/opening/watch_batch.hpp"

namespace app::msg {

// Files changed in the configuration folder.
struct ConfigFolderChanged {
    static constexpr MessageKind KIND = MessageKind::ConfigFolderChanged;

    WatchBatch batch {};
};

}
