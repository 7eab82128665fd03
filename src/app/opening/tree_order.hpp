#pragma once

// The order of the notebooks' trees in the sidebar's file order.

#include "app/indexes/library_model.hpp"
#include "library/tree.hpp"
#include "settings/settings.hpp"

#include <vector>

namespace app::opening {

// Orders every folder's entries: folders first, by name; files newest first or
// by name.
void sort_tree(std::vector<library::TreeEntry>& entries, settings::SortOrder order);
// Brings every notebook's tree to the order; one already in it is left alone.
void set_entries_flag(std::vector<indexes::SharedNotebook>& notebooks, settings::SortOrder order);

}
