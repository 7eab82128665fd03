#pragma once

// Closing windows, tabs and panes, and the main window view.

#include "app/base/message.hpp"
#include "app/base/pane_address.hpp"
#include "kit/element.hpp"

#include <filesystem>
#include <optional>
#include <vector>

namespace mindmap::editor {
struct MapMessage;
}
namespace note::view {
struct Backlink;
}

namespace app {

struct App;
struct Window;
struct TodoIndex;

namespace split {

// Closes the window, asking about unsaved work one pane at a time.
Task close_window(App& app, WindowId window);
// Removes the pane, its tab with its last pane, and closes the window with its last.
Task close_tab(App& app, PaneAddress address);
// Closes what the pane shows, asking first where work would be lost.
Task close_pane_document(App& app, PaneAddress address);
// Focuses the text input, selects its text and scrolls it into view in the scrolling
// area around it.
Task focus_field_task(kit::core::Id input);
// The task's outputs become messages of the addressed pane.
Task pane_stream_task(kit::core::Task<mindmap::editor::MapMessage> task, PaneAddress address);
// Where a new note or board goes: the chosen folder, else the pane's notebook, else
// the Drafts folder; none when not even that is known.
std::optional<Path> drafts_target(App const& app, PaneAddress address, std::optional<Path> folder);
// The documents that link to the note, found in the link index under its file name
// without extension, lower-cased; none when no document links there or the note lies
// outside every notebook.
std::vector<note::view::Backlink> backlinks_for(TodoIndex const& index, std::filesystem::path const& note);
// The whole main view of one window.
kit::Element view(App const& app, Window const& window, WindowId id);

}

}
