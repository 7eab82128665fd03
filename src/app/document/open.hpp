#pragma once

// Opening documents in panes: what a loaded map or note does to the pane that waited for
// it, and making the place for a document: a new tab, a split, a new window, a pane
// turned back into a start pane, and a map taken out of a pane that hides it.

#include "app/base/loaded.hpp"
#include "app/base/message.hpp"
#include "app/base/msg/linked_note_created.hpp"
#include "app/base/pane_address.hpp"
#include "app/state/window.hpp"
#include "kit/core/pane_grid.hpp"

#include <optional>
#include <string>

namespace app {
struct App;
}

namespace app::document {

Task map_loaded(App& app, PaneAddress address, LoadedMap loaded);
Task note_loaded(App& app, PaneAddress address, LoadedNote loaded);
// Puts a loaded or kept map into the pane.
Task install_map(App& app, PaneAddress address, Pane loaded);
// The pane shows its own map again; its note is put away.
void show_pane_map(App& app, PaneAddress address);
// Closes a pane that opened nothing in itself: a new pane, or a chooser (not the
// window's last pane) whose pick showed elsewhere.
Task close_pane_if_marked(App& app, PaneAddress address);

// The name a document is opened and looked up by on every road that opens one: a
// file reached through another name (a link, a hard link) is the document the
// notebook lists, so it opens or comes forward as that one.
Path opened_name(App const& app, Path const& path);

// The pane that shows the map with nothing over it; else the map is taken out of a
// pane that hides it, to be opened elsewhere. Every road that opens a map looks here
// first, so one file is one document wherever it is opened. (A note shows in as many
// panes as ask for it: `share_note`.)
std::optional<PaneAddress> detach_document(App& app, Path const& path);
// The pane a later start of the program brings forward for the path: one that shows
// the note, else the map's as `detach_document` finds it.
std::optional<PaneAddress> pane_to_raise(App& app, Path const& path);
Task open_in_split(App& app, WindowId window, kit::core::SplitAxis axis, Path path);
Task open_in_new_tab(App& app, WindowId window, Path path);
// A fresh "Start" map in place of the pane's content, which is put away.
void reset_pane(App& app, PaneAddress address);
// The same, but the map goes with its changes: the user chose not to save them.
void discard_pane_map(App& app, PaneAddress address);
Task show_chooser(App& app, PaneAddress address);
Task open_new_window(App& app);
Task open_requested(App& app, std::string const& text);
Task note_panel_choice(App& app, PaneAddress address, NotePanelChoice choice);
Task open_in_focused_pane(App& app, OpensIn where, PaneAddress address, Path path);

}
