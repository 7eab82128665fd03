#pragma once

#include "app/base/message.hpp"
#include "app/base/later_types.hpp"

#include <memory>

namespace app::msg {

// The todo scan of a notebook finished.
struct TodosScanned {
    static constexpr MessageKind KIND = MessageKind::TodosScanned;

    std::shared_ptr<TodoScan> scan {};
};

}
