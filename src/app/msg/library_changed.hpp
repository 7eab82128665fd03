#pragma once

#include "app/message.hpp"
#include "app/later_types.hpp"

#include <memory>

namespace app::msg {

// The file index of a notebook was rebuilt.
struct LibraryChanged {
    static constexpr MessageKind KIND = MessageKind::LibraryChanged;

    std::shared_ptr<LibraryIndex> index {};
};

}
