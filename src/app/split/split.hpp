#pragma once

// What the windows, tabs and splits do for the rest: the pane runner, the tasks that
// come back to a pane, focus and the keyboard, where new files go and backlinks.

#include "app/base/message.hpp"
#include "app/base/pane_address.hpp"

#include <filesystem>
#include <optional>
#include <vector>

namespace mindmap::editor {
struct MapMessage;
}
namespace note {
struct NoteMessage;
}
namespace note::doc {
struct DocRequest;
}
namespace note::view {
struct Backlink;
}

namespace app::indexes {
struct TodoIndex;
}

namespace app {

struct App;
struct Window;

namespace split {

// Focuses the text input, selects its text and scrolls it into view in the scrolling
// area around it.
Task focus_field_task(kit::core::Id input);
// The task's outputs become messages of the addressed pane.
Task pane_stream_task(kit::core::Task<mindmap::editor::MapMessage> task, PaneAddress address);
// Gives the message to nobody, to the note over the pane's map or to the map editor.
Task run_in_pane(App& app, PaneAddress address, mindmap::editor::MapMessage message);
// A message of the pane's note; none when the pane is gone or shows no note.
Task apply_note_message(App& app, PaneAddress address, note::NoteMessage message);
// The note's requests: its own answers come back to its pane, the rest is dropped.
Task note_stream_task(kit::core::Task<note::doc::DocRequest> task, PaneAddress address);
// The documents that link to the note, found in the link index under its file name
// without extension, lower-cased; none when no document links there or the note lies
// outside every notebook.
std::vector<note::view::Backlink> backlinks_for(indexes::TodoIndex const& index, std::filesystem::path const& note);

// ---- Focus and the keyboard ----

// Focuses the pane in its window, brings the window forward (restored when minimised)
// and gives the keyboard to the pane's chooser field or note (a map keeps the keys
// where its window had them).
Task focus_pane(App& app, PaneAddress address);
// The pane whose map has the file; notes are not looked at.
std::optional<PaneAddress> find_pane_showing(App const& app, Path const& path);
// The pane whose note, in the pane or as a card over its map, is of the file.
std::optional<PaneAddress> find_pane_showing_note(App const& app, Path const& path);
// Focuses the chooser's search field when that is what the focused pane shows.
Task focus_pane_field(App const& app, PaneAddress address);
// Gives the keyboard back to the pane's note, after a sidebar rename or the palette.
Task keyboard_to_note(App const& app, std::optional<PaneAddress> address);
// The keyboard goes to what shows in front of the window now that what was over it
// or beside it closed: the focused pane's chooser field, else its note.
Task keyboard_to_front(App const& app, WindowId window);
// The focused pane of every window, for keyboard_follows_focus.
std::vector<PaneAddress> focused_panes(App const& app);
// A window whose focused pane is no longer the one it was gives the keyboard to its
// new focused pane: the chooser's field or the note, else to no field at all, so
// that the keys reach the map or view there.
Task keyboard_follows_focus(App const& app, std::vector<PaneAddress> const& before);
// The pane's note and chooser field give up the keyboard, when a click gave the
// focus to another pane and what the click pressed there holds the keys.
Task keyboard_leaves_pane(App const& app, PaneAddress address);

}

}
