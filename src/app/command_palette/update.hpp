#pragma once

// The palette in the application: opening it in its modes, its messages, the refresh
// of the start panes' document choosers and the notebook search hits merged into it.

#include "app/command_palette/model/command_rows.hpp"
#include "app/command_palette/model/entries.hpp"
#include "app/command_palette/model/message.hpp"
#include "app/base/message.hpp"
#include "app/base/pane_address.hpp"
#include "library/search.hpp"

#include <optional>
#include <string>
#include <vector>

namespace app {
struct App;
struct Pane;
}

namespace settings {
struct Settings;
}

namespace app::command_palette {

// What the pane shows, as the palette's command rows see it.
CommandState command_state(Pane const& pane, settings::Settings const& settings);

// The command-palette command: opens the window palette of commands, documents,
// todos and tags; closes any window palette that is open instead.
Task toggle_commands(App& app, WindowId window);
// The new-journal-entry command: one usable journal folder takes the entry at once,
// else a palette of folders asks where.
Task start_journal_entry(App& app, WindowId window);
// Replaces the window's palette by one in the mode over the library's documents.
Task open_in_mode(App& app, WindowId window, PaletteMode mode);
// The notebook search palette: closes it when open, else replaces any palette by it.
Task toggle_notebook_search(App& app, WindowId window);
// Closes the window's palette: the keyboard goes back to the widget that held it
// when the palette opened, else to the pane's note.
Task close(App& app, PaneAddress address);

// The Switch button of a pane: focuses it and opens the palette that replaces what
// it shows.
Task switch_document(App& app, PaneAddress address);

// The window palette of the address's window when one is open, else the document
// chooser of the addressed pane while the pane shows it.
CommandPalette* addressed_palette(App& app, PaneAddress address);
Task update(App& app, PaneAddress address, PaletteMessage message);

// Every start pane's chooser takes the library's entries afresh, keeping its query,
// search hits and, where the rows allow, its selection. Lists made ahead that no
// refresh took over are dropped once no notebook read is under way.
void refresh(App& app);
// Lists of notebooks' entries made off the main thread, for the refreshes to take over.
void give_entries_ahead(App& app, std::vector<NotebookEntries> lists);

// Starts the notebook search for a palette's query; its hits come back for the pane's
// address. Nothing starts for a blank query.
Task start_search(App& app, PaneAddress address, std::string const& query);
// The summaries changed: every palette that searches the notebooks searches again for
// what it shows.
Task search_again(App& app);

// The notebook search's hits for the query, merged into the palette they were asked
// for while it still shows that query.
void add_palette_results(App& app, PaneAddress address, std::string const& query, std::vector<library::search::SearchHit> hits);

}
