#pragma once

// What the windows, tabs and splits do for the rest: the pane runner, the tasks that
// come back to a pane, focus, where new files go and backlinks.

#include "app/base/message.hpp"
#include "app/base/pane_address.hpp"

#include <filesystem>
#include <optional>
#include <vector>

namespace mindmap::editor {
struct MapMessage;
}
namespace note::doc {
struct DocRequest;
}
namespace note::view {
struct Backlink;
}

namespace app {

struct App;
struct Window;
struct TodoIndex;

namespace split {

// Focuses the text input, selects its text and scrolls it into view in the scrolling
// area around it.
Task focus_field_task(kit::core::Id input);
// The task's outputs become messages of the addressed pane.
Task pane_stream_task(kit::core::Task<mindmap::editor::MapMessage> task, PaneAddress address);
// Gives the message to nobody, to the note over the pane's map or to the map editor.
Task run_in_pane(App& app, PaneAddress address, mindmap::editor::MapMessage message);
// The note's requests: its own answers come back to its pane, the rest is dropped.
Task note_stream_task(kit::core::Task<note::doc::DocRequest> task, PaneAddress address);
// Where a new note or board goes: the chosen folder, else the pane's notebook, else
// the Drafts folder; none when not even that is known.
std::optional<Path> drafts_target(App const& app, PaneAddress address, std::optional<Path> folder);
// The documents that link to the note, found in the link index under its file name
// without extension, lower-cased; none when no document links there or the note lies
// outside every notebook.
std::vector<note::view::Backlink> backlinks_for(TodoIndex const& index, std::filesystem::path const& note);

}

}
