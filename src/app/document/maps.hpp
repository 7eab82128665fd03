#pragma once

// What the dispatch hands over about maps when more than one pane's editor is
// concerned: notes that moved, maps opened in a window of their own, new maps.

#include "app/state/app.hpp"

namespace app::document {

// Opens the map in the pane at the node: a pane already showing it plainly (or the
// pane itself) reveals the node at once, else the map does once it is in the pane,
// at the zoom given.
app::Task reveal_node_by_key(app::App& app, app::PaneAddress address, app::Path const& path, mindmap::NodeKey key, app::RevealZoom zoom);
// A file got a new name or folder: open and kept maps whose links named the note
// follow it in memory, the notebook files that link to it are rewritten on disk, and
// the notebooks are read again.
app::Task on_note_moved(app::App& app, app::Path const& old_path, app::Path const& new_path);
// A map read for "Open in New Window": the pane showing it is focused instead, and an
// unsaved copy kept aside goes to the new window with its history.
app::Task open_map_in_new_window(app::App& app, app::Pane loaded);


// New Mind Map: a fresh "Start" map in the pane, or in a new window when the pane holds
// an untitled map with changes; its main topic is renamed and it is saved into the folder.
app::Task new_map(app::App& app, std::optional<app::PaneAddress> address, std::optional<app::Path> folder);
// Starts renaming the pane's main topic, the rename's answers addressed to the pane.
app::Task start_rename_in_tab(app::App& app, app::PaneAddress address);
// Saves the pane's new map into the folder (by default the pane's notebook) under its
// main topic's name.
app::Task save_new_map_task(app::App& app, app::PaneAddress address, std::optional<app::Path> folder);
// The pane becomes a fresh one holding the map, keeping its viewport size and zoom; with
// a known viewport the camera fits the map at once.
void open_tab_centred(app::Pane& pane, mindmap::Map map, std::optional<app::Path> path, std::optional<mindmap::editor::FileStamp> known);
// The map fitted to the pane's canvas size, when the pane knows it.
void fit_to_pane(app::Pane& pane);

// Opens the document in the pane and goes to the place: a node of a map already shown
// is revealed there at once, other places once the document is shown.
Task open_at(App& app, PaneAddress address, Path const& path, library::DocumentKind kind, library::search::HitLocation place);
// The pane where a node of the map can be revealed: the pane showing it when that is
// the addressed one or shows nothing over the map.
std::optional<PaneAddress> find_map_pane(App const& app, PaneAddress address, Path const& path);

}
