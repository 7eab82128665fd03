#pragma once

#include "app/base/message.hpp"
#include "library/index.hpp"

#include <memory>

namespace app {

// A load of the summaries of a notebook's files.
struct LibraryIndex {
    library::search::IndexLoad load;
};

}

namespace app::msg {

// The file index of a notebook was rebuilt.
struct LibraryChanged {
    static constexpr MessageKind KIND = MessageKind::LibraryChanged;

    std::shared_ptr<LibraryIndex> index {};
};

}
