#pragma once

// What the notebook tasks bring back: a read of a notebook's folder, and a todo scan
// of its notes.

#include "library/todos.hpp"
#include "library/tree.hpp"

namespace app {

struct NotebookReadOutcome {
    library::TreeRead read;
};

struct TodoScan {
    library::todos::NotebookScan scan;
};

}
