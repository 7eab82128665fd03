#pragma once

// The executor's handlers of the commands on documents, windows and the application,
// and the queries it makes before acting. Each takes the command's target, an
// optional pane address, and checks that its window, tab and pane still exist.

#include "app/message.hpp"
#include "app/split/pane_address.hpp"
#include "dates/local_clock.hpp"
#include "settings/settings.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace app {

struct App;
enum class SaveMode : std::uint8_t;

namespace command {

// False only for a window blank in the welcome state.
bool palette_allowed(App const& app, WindowId window);
// The target, unless there is none or its window is blank in the welcome state.
std::optional<PaneAddress> target_window(App const& app, std::optional<PaneAddress> target);
// Whether a map file lies in a listed notebook, where its name follows its main topic.
bool in_a_notebook(settings::Settings const& settings, std::optional<Path> const& path);
// The path of the note or map the pane shows; none for a view or an untitled map.
std::optional<Path> focused_path(App const& app, std::optional<PaneAddress> target);

Task new_file(App& app, std::optional<PaneAddress> target);
Task new_tab(App& app, WindowId window);
// What the Open dialog offers: documents, and the outlines it opens as imports.
inline constexpr std::array<std::string_view, 5> OPEN_EXTENSIONS { "tovra", "md", "opml", "mm", "xmind" };
// The dialogs open in the notebook of the target's document, else the current one.
Task open(App const& app, std::optional<PaneAddress> target);
Task import(App const& app, std::optional<PaneAddress> target, bool markdown);
// The outline of the pane's note becomes a new map beside the note; nothing for a pane
// without a note.
Task map_from_note(App& app, PaneAddress target);
Task save(App& app, PaneAddress target, SaveMode mode);
Task save_all(App& app);
Task close(App& app, PaneAddress target);
Task new_notebook();
Task open_notebook(App const& app, std::optional<PaneAddress> target);
Task quit(App& app);
Task open_settings(App& app, WindowId window);
Task open_keyboard_shortcuts(App& app, WindowId window);
using dates::LocalTime;

// A journal entry made in the folder and opened in the pane.
Task new_journal_entry(App& app, PaneAddress target, Path const& folder);
Task new_journal_entry_at(App& app, PaneAddress target, Path const& folder, LocalTime now);
// A note named by the date and time in the current notebook's Quick Notes, in a
// small window of its own; without a notebook, a start window.
Task new_quick_note(App& app);
Task new_quick_note_at(App& app, LocalTime now);

// Saves asked for while the document's save runs start once it has ended: one save
// with the then current text.
Task start_waiting_saves(App& app);

}

}
