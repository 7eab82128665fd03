#pragma once

#include <filesystem>
#include <memory>
#include <vector>

namespace app {

// One batch of a folder watcher: the watched folder and the changed paths, sorted and
// without duplicates, shared by every handler that reads them.
struct WatchBatch {
    std::filesystem::path folder {};
    std::shared_ptr<std::vector<std::filesystem::path> const> paths {};
};

}
