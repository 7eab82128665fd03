#pragma once

// What the application does with what it reads from disk: the notebook reads held back
// for the pointer, the todo scans and summaries merged, the open documents read again or
// reverted, and the places that remember a path following the files that moved or went
// to the Recycle Bin.

#include "app/base/loaded.hpp"
#include "app/base/message.hpp"
#include "app/base/pane_address.hpp"
#include "library/index.hpp"
#include "library/todos.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace app {
struct App;
}

namespace app::opening {

// Merges the notebook reads held back for the pointer over a sidebar.
Task release_held_reads(App& app);
Task notebook_scanned(App& app, library::todos::NotebookScan scan);
// The next files of the todo index's rebuild numbered so, when it is the one under way.
Task rebuild_index_files(App& app, std::uint64_t rebuild);
// The next files of the summaries' listing numbered so, when it is the one under way.
Task list_summary_files(App& app, std::uint64_t listing);
Task library_changed(App& app, library::search::IndexLoad load);
// Open documents follow their files: the panes whose unchanged document's file is
// among the changed paths read it again; the documents below a changed path are
// checked for having moved.
Task reload_changed(App& app, std::vector<Path> const& changed);
Task check_open_paths(App& app, std::shared_ptr<std::vector<Path> const> const& changed);
Task note_reread(App& app, PaneAddress address, LoadedNote loaded);
void map_reread(App& app, PaneAddress address, std::uint64_t document, LoadedMap loaded);
// Reads the pane's document again to replace it whatever it holds; nothing while
// its save is in flight.
Task revert_pane(App& app, PaneAddress address);
Task note_reverted(App& app, PaneAddress address, LoadedNote loaded);
void map_reverted(App& app, PaneAddress address, std::uint64_t document, LoadedMap loaded);
// Every pane, kept document and setting that remembers a moved path follows it, each
// move in turn.
Task follow_moved_paths(App& app, std::vector<PathPair> const& moves);
// What lay at or below the path went to the Recycle Bin: notes shown from there
// close, panes whose map was there become start panes, kept copies and favourites
// there are forgotten, and the notebooks are read again.
Task recycled(App& app, Path const& path);
// How what lay at a path went: sent to the Trash by the user, or deleted or moved out
// of every notebook by another program.
enum class Leaving : std::uint8_t { ToTrash, Outside };
// What lay at or below the path is gone, the one end of every way a document leaves:
// saved notes and maps there leave their panes (a start page where they showed in
// place), favourites there are forgotten. Gone outside, a document with unsaved
// changes stays open and kept work stays kept.
Task went_away(App& app, Path const& path, Leaving how);
// What a document whose file went away outside is told: its file, or the folder
// `gone` that held it.
std::string went_away_notice(Path const& document, Path const& gone);

}
