#pragma once

// The application's record of the open notebooks: their folder trees in the library's
// order and their newest files. Absent until the notebooks are first loaded.

#include "library/rewritten.hpp"
#include "library/tree.hpp"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace app::indexes {

using SharedNotebook = std::shared_ptr<library::NotebookIndex const>;

struct LibraryModel {
    // In the library's order.
    std::vector<SharedNotebook> notebooks {};
    // The up to 8 files of all open notebooks modified last, newest first, without
    // those the program itself wrote last.
    std::vector<library::TreeEntry::File> recent_files {};

    // The model of these notebooks, with their newest files worked out.
    static LibraryModel of(std::vector<SharedNotebook> notebooks, std::vector<library::Rewritten> const& own_writes = {});
};

// The open notebook whose folder holds the path: the deepest one, the later one in the
// list on equal depth.
library::NotebookIndex const* notebook_for_path(std::vector<SharedNotebook> const& notebooks, library::Path const& path);

}
