#pragma once

// Saving documents: the map save task, what a note save's outcome tells the note, the
// start of a note save, and putting a loaded note into its pane.

#include "app/base/loaded.hpp"
#include "app/base/message.hpp"
#include "app/base/msg/note_saved.hpp"
#include "app/base/pane_address.hpp"
#include "mindmap/editor/message.hpp"
#include "note/doc/editable.hpp"
#include "settings/settings.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct App;
struct Pane;
class PaneNote;

namespace document {

// The keys of the window go to what the note's pane shows: its page at its caret, its
// source editor, or (a board) the window itself. Every road that changes what a pane
// shows ends here.
note::doc::DocTask take_keyboard(PaneNote& shown, WindowId window);

// A map or note file read for a pane, or the error that says why it could not be.
MapResult read_map_file(Path const& path);
NoteResult read_note_file(Path const& path);
// The same for a document being opened, on every road that opens one: what a killed
// save left beside it goes first (a document outside every notebook has no notebook
// read to clear it).
MapResult open_map_file(Path const& path);
NoteResult open_note_file(Path const& path);
// Reads the map for a window of its own; the answer is `msg::MapLoadedForNewWindow`.
Task map_for_new_window_task(Path path);
// Reads the map for the pane; the answer is `msg::MapOpened`.
Task map_load_task(PaneAddress address, Path path);
// Reads the candidates (at least one) in order for a pane the program fills on its own and answers
// `msg::MapOpened` with the first that reads and those that did not before it; when
// none does, with the last failure, marked as opened on the user's behalf so that
// nothing is reported.
Task first_readable_map_task(PaneAddress address, std::vector<Path> candidates);

// The extension every map chosen in the save dialog gets.
Path with_map_extension(Path chosen);
// Writes the map to its file, asking for a path first when it has none.
// `for_close` names the pane whose close waits for the answer.
// A request without a path asks for one, starting in `folder`.
Task save_map_as(mindmap::editor::SaveRequest request, std::optional<PaneAddress> for_close, std::optional<Path> folder = std::nullopt);
// Writes an untitled map into the folder under a name from its main topic.
Task save_map_task(mindmap::editor::SaveRequest request, Path folder);
// Marks the note as being saved and starts writing its current text.
Task save_note_task(note::doc::Doc& note);
// A save's answer, to the document wherever it is by then: the pane that shows it,
// else its kept copy; none when it is gone.
Task save_map_result(App& app, std::uint64_t document, mindmap::editor::SaveAnswer answer, std::string_view title = mindmap::editor::SAVE_FAILED);
Task save_note_result(App& app, std::uint64_t document, NoteSaveOutcome const& outcome);
// The answer of a save asked for by closing the pane: the pane closes when the save
// worked and it still holds that map, else the close stops.
Task after_save_for_close(App& app, PaneAddress address, std::uint64_t document, mindmap::editor::SaveAnswer answer);
// A document that opened, or was saved to a new path, goes first in the recent list,
// unless it is a draft; the task saves the settings.
Task recent_and_save(App& app, Path const& path);
// The kept copy of the map with unsaved changes, taken out of the kept maps.
std::optional<Pane> take_kept_map(App& app, Path const& path);
// The note goes into the pane, or is kept when the pane is gone.
Task show_loaded_note(App& app, PaneAddress address, PaneNote note);
// The note that the pane `shown` shows is shown in the pane `into` too: one document,
// its text, history and unsaved state, with carets, find bar and menus of its own there.
// Every road that asks for a note another pane shows ends here.
Task share_note(App& app, PaneAddress into, PaneAddress shown);
// Before every update: no pane has acted on its note yet. After it: each pane that
// shows a note another pane changed takes the change into its own carets, folds, find
// matches and menus.
void begin_acting_on_notes(App& app);
Task follow_shared_notes(App& app);
// What the user is told about the note the pane shows (where its text went, a revert
// not made) shows in every pane that shows that note, and its close button closes it
// in all of them: it is about the one document, wherever the user looks at it.
void tell_about_note(App& app, PaneAddress address, std::string const& text);
void dismiss_note_notice(App& app, PaneAddress address);
// The save result as a message of the note, for `Doc::update`.
note::NoteMessage saved_message(NoteSaveOutcome const& outcome);

}

}
