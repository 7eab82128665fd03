#pragma once

#include "app/message.hpp"
#include "app/document/loaded.hpp"
#include "app/split/pane_address.hpp"

#include <variant>

namespace app::msg {

// A todo's checked state was written to its file.
struct TodoChanged {
    static constexpr MessageKind KIND = MessageKind::TodoChanged;

    FileResult<std::monostate> result;
    Path path {};
};

}
