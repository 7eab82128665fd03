#pragma once

#include "app/base/message.hpp"
#include "app/base/later_types.hpp"

#include <memory>

namespace app::msg {

// The file index of a notebook was rebuilt.
struct LibraryChanged {
    static constexpr MessageKind KIND = MessageKind::LibraryChanged;

    std::shared_ptr<LibraryIndex> index {};
};

}
