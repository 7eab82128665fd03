#pragma once

#include "app/base/message.hpp"
#include "app/base/loaded.hpp"
#include "app/base/pane_address.hpp"

#include <variant>

namespace app::msg {

// A todo's checked state was written to its file.
struct TodoChanged {
    static constexpr MessageKind KIND = MessageKind::TodoChanged;

    FileResult<std::monostate> result;
    Path path {};
};

}
