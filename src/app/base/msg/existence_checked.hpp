#pragma once

#include "app/base/message.hpp"
#include "app/base/loaded.hpp"

#include <vector>

namespace app::msg {

// The answers of the existence check of changed files.
struct ExistenceChecked {
    static constexpr MessageKind KIND = MessageKind::ExistenceChecked;

    std::vector<PathPair> pairs {};
    // Paths gone and followed by no move: deleted, or moved out of every notebook.
    std::vector<Path> gone {};
};

}
