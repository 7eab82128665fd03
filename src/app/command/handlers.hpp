#pragma once

// The executor's handlers of the commands on documents, windows and the application,
// and the queries it makes before acting. Each takes the command's target, an
// optional pane address, and checks that its window, tab and pane still exist.

#include "app/base/message.hpp"
#include "app/base/pane_address.hpp"
#include "mindmap/editor/editor.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace app {

struct App;

namespace command {

using SaveMode = mindmap::editor::SaveMode;

// False only for a window blank in the welcome state.
bool palette_allowed(App const& app, WindowId window);
// The target, unless there is none or its window is blank in the welcome state.
std::optional<PaneAddress> target_window(App const& app, std::optional<PaneAddress> target);
// The path of the note or map the pane shows; none for a view or an untitled map.
std::optional<Path> focused_path(App const& app, std::optional<PaneAddress> target);

Task new_file(App& app, std::optional<PaneAddress> target);
Task new_tab(App& app, WindowId window);
// What the Open dialog offers: documents, and the outlines it opens as imports.
inline constexpr std::array<std::string_view, 5> OPEN_EXTENSIONS { "tovra", "md", "opml", "mm", "xmind" };
// The dialogs open in the notebook of the target's document, else the current one.
Task open(App const& app, std::optional<PaneAddress> target);
Task import(App const& app, std::optional<PaneAddress> target, bool markdown);
Task save(App& app, PaneAddress target, SaveMode mode);
Task save_all(App& app);
Task close(App& app, PaneAddress target);
Task new_notebook();
Task open_notebook(App const& app, std::optional<PaneAddress> target);
Task open_settings(App& app, WindowId window);
Task open_keyboard_shortcuts(App& app, WindowId window);
// Saves asked for while the document's save runs start once it has ended: one save
// with the then current text.
Task start_waiting_saves(App& app);

}

}
