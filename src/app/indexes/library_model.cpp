/*
 * Finds a path's notebook by comparing all open ones.
 */
#include "app/indexes/library_model.hpp"

#include "base/paths.hpp"

namespace app::indexes {

// Gives null when no folder holds the path. The pointer is borrowed: it stays valid while a
// SharedNotebook keeps the notebook alive.
library::NotebookIndex const* notebook_for_path(std::vector<SharedNotebook> const& notebooks, library::Path const& path)
{
    library::NotebookIndex const* best = nullptr;
    std::size_t best_depth = 0;
    for (auto const& notebook : notebooks) {
        if (!base::paths::starts_with(path, notebook->folder))
            continue;
        auto depth = base::paths::depth(notebook->folder);
        if (!best || depth >= best_depth) {
            best = notebook.get();
            best_depth = depth;
        }
    }
    return best;
}

}
