#pragma once

#include "app/message.hpp"
#include "app/split/pane_address.hpp"

#include <cstdint>

namespace app::msg {

// 1.5 s passed since a todo was checked in the Todos view.
struct CheckedTodoExpired {
    static constexpr MessageKind KIND = MessageKind::CheckedTodoExpired;

    std::uint64_t key { 0 };
    Path path {};
};

}
