#pragma once

// What the notebook tasks bring back: a read of a notebook's folder, a todo scan of
// its files and a load of their summaries.

#include "library/index.hpp"
#include "library/todos.hpp"
#include "library/tree.hpp"

namespace app {

struct NotebookReadOutcome {
    library::TreeRead read;
};

struct TodoScan {
    library::todos::NotebookScan scan;
};

struct LibraryIndex {
    library::search::IndexLoad load;
};

}
