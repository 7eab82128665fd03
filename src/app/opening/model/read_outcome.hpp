#pragma once

// What a notebook read's task answers: the read of the folder, and what the task made
// of it off the main thread for the merge (the notebook's record and the palette's lists
// the merge will want), so that the merge's update only takes them over.

#include "app/command_palette/model/entries.hpp"
#include "app/indexes/todo_index.hpp"
#include "library/tree.hpp"

#include <vector>

namespace app::opening {

struct NotebookReadOutcome {
    library::TreeRead read;
    // The notebook's record, its tree sorted and named as the settings said when the read
    // began (the tree then moved here from `read`); none: `read` holds the tree as listed.
    indexes::SharedNotebook notebook {};
    // The palette's lists of the notebooks' files made from `notebook` and the library
    // as it was when the read began.
    std::vector<command_palette::NotebookEntries> entries {};
};

}
