#pragma once

// The application's record of the open notebooks: their folder trees in the library's
// order and, per file, the names of the notes it links to. Absent until the notebooks
// are first loaded.

#include "library/tree.hpp"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace app {

struct LibraryModel {
    std::vector<std::shared_ptr<library::NotebookIndex const>> notebooks {};
    // Lower-cased note names, as the scans of the files found them.
    std::map<std::filesystem::path, std::vector<std::string>> links {};
};

}
