#pragma once

// The notebook reads under way, kept once in the App: which folders are being read and
// which are to be read once more, the reads held back for the pointer over a sidebar,
// the last read error shown, and the maps that did not read.

#include "app/base/later_types.hpp"
#include "app/base/pane_address.hpp"
#include "app/indexes/todo_index.hpp"
#include "base/paths.hpp"
#include "library/documents.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace app::opening {

struct NotebookReads {
    // The folders being read.
    std::set<Path, base::paths::Less> loading {};
    // Notebooks changed again while being read: each is read once more when its read ends.
    std::set<Path, base::paths::Less> repeats {};
    // Notebook reads that came while the pointer was over a sidebar, in the order they
    // came: merged once it leaves or rests, so no row moves under it.
    std::vector<std::pair<Path, std::shared_ptr<NotebookReadOutcome>>> held {};
    // The pointer's moves over the sidebars, counted; a rest is a second without one.
    std::uint64_t pointer_moves { 0 };
    // The text of the last notebook read error shown; a successful read clears it.
    std::optional<std::string> last_error {};
    // Maps of the notebooks that did not read, each with the modification time its
    // tree entry had then: the sidebar marks them until the file changes.
    indexes::PathMap<library::Time> unreadable_maps {};
};

}
