#pragma once

#include "app/base/message.hpp"
#include "app/base/pane_address.hpp"

#include <cstdint>

namespace app::msg {

// 1.5 s passed since a todo was checked in the Todos view.
struct CheckedTodoExpired {
    static constexpr MessageKind KIND = MessageKind::CheckedTodoExpired;

    std::uint64_t key { 0 };
    Path path {};
};

}
