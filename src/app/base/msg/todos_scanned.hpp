#pragma once

#include "app/base/message.hpp"
#include "library/todos.hpp"

#include <memory>

namespace app {

// A todo scan of a notebook's files.
struct TodoScan {
    library::todos::NotebookScan scan;
};

}

namespace app::msg {

// The todo scan of a notebook finished.
struct TodosScanned {
    static constexpr MessageKind KIND = MessageKind::TodosScanned;

    std::shared_ptr<TodoScan> scan {};
};

}
