#pragma once

// The one state of the application, owned by the main thread: its windows, the settings,
// the notebooks, the documents' saving, and one record per feature that keeps state of
// its own. A feature's operations live in its folder and take the App; what stays here
// is how the toolkit runs the state (boot, update, view, title, subscription), how its
// windows and panes are found, and the few operations that every layer above asks for.

#include "app/app_icon/icon.hpp"
#include "app/base/message.hpp"
#include "app/command_palette/model/entries.hpp"
#include "app/context_menu/model/target.hpp"
#include "app/indexes/library_model.hpp"
#include "app/indexes/todo_index.hpp"
#include "app/keys/model/shortcuts.hpp"
#include "app/opening/model/reads.hpp"
#include "app/sidebar/model/shared.hpp"
#include "app/state/pending_work.hpp"
#include "app/state/saving.hpp"
#include "app/state/window.hpp"
#include "app/todos/model/reminders.hpp"
#include "app/trail/model/trail.hpp"
#include "app/whats_new/model/whats_new.hpp"
#include "kit/core/editor.hpp"
#include "kit/core/subscription.hpp"
#include "kit/element.hpp"
#include "library/file_index.hpp"
#include "library/rewritten.hpp"
#include "library/search.hpp"
#include "mindmap/editor/message.hpp"
#include "settings/settings.hpp"
#include "ui/toolkit_theme.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace app {

// What boot reads besides the clock: the configuration folder, the place of
// unsaved.json and the first command-line argument.
struct BootInput {
    std::optional<Path> config_dir {};
    std::optional<Path> unsaved_file {};
    std::optional<std::string> argument {};
    // The arguments after the first, which are not opened: the window names them.
    std::vector<std::string> not_opened {};

    // The folders of the running user and the process's arguments.
    static BootInput from_system(std::optional<std::string> argument, std::vector<std::string> not_opened = {});
};

// Where a new window appears: where the desktop puts it, or centred on the screen.
enum class WindowPlacement : std::uint8_t {
    System,
    Centred,
};

struct App {
    // ---- Windows (app/split) ----
    std::map<WindowId, Window> windows {};
    std::optional<WindowId> last_focused_window {};
    std::optional<WindowId> focused_window {};
    // The keyboard modifiers held, as the toolkit last told them.
    std::uint32_t modifiers { 0 };
    // A quit is closing every window; a Cancel answer stops it.
    bool quitting { false };

    // ---- Settings and the program's own files ----
    settings::Settings settings {};
    bool settings_dirty { false };
    // The toolkit's theme that every window is drawn with: built again only when the
    // theme changes, and shared by every view pass.
    kit::Theme toolkit_theme = ui::built_in_theme(theme::CURRENT);
    // Where config.toml and keymap.json live; none: nothing is read or written there.
    std::optional<Path> config_dir {};
    // unsaved.json; none: unsaved work is not stored.
    std::optional<Path> unsaved_file {};

    // ---- Notebooks (app/opening) ----
    // The open notebooks; none until they are first loaded (with no notebook, known at
    // once and empty).
    std::optional<indexes::LibraryModel> library {};
    // The files the program rewrote on its own, each once, as its last write left it;
    // they stay out of the library's newest files.
    std::vector<library::Rewritten> own_writes {};
    // The notebook reads under way.
    opening::NotebookReads reads {};
    indexes::TodoIndex todo_index {};
    // The summaries of the library's files for search and the Tag views, and the
    // snapshot searches are handed until the summaries change.
    library::FileIndex file_summaries {};
    library::search::SnapshotCache search_snapshot {};
    // How often a scan found a note that became or stopped being a board.
    std::size_t board_changes { 0 };

    // ---- Documents (app/document, app/unsaved) ----
    PendingWork pending_work {};
    Saving saving {};
    // File work that operations returning nothing started; the update sends it out.
    std::vector<Task> side_tasks {};

    // ---- One record per feature ----
    sidebar::SharedSidebar shared_sidebar {};
    command_palette::ChooserCache chooser {};
    app::keys::KeysState keys {};
    // Each pane's visited documents, for going back and forward.
    std::map<PaneAddress, trail::Trail> trails {};
    // The one modal dialog, over one window.
    std::optional<whats_new::WhatsNew> modal {};
    todos::Reminders reminders {};
    // What the context menu opened last was opened on, and from which pane; an action
    // chosen from it takes it out.
    std::optional<std::pair<PaneAddress, context_menu::ContextMenuTarget>> context_menu {};
    // What the Settings window's template editor shows, made from journal_template.
    kit::core::editor::Content journal_editor {};
    app_icon::Themed app_icon {};
    // The first window started the automatic update check and the themed icon.
    bool updates_started { false };

    // ---- Running the state ----

    // Builds the state from the stored files and the start argument; the task opens
    // the main window and the documents asked for.
    static std::pair<App, Task> boot(BootInput input);
    // One message: the dispatch, then the refresh of the state derived from the rest.
    Task update(Message message);
    kit::Element view(WindowId window) const;
    std::string title(WindowId window) const;
    kit::core::Subscription<Message> subscription() const;

    // ---- Windows and panes ----

    Window* window(WindowId id);
    Window const* window(WindowId id) const;
    Pane* pane(PaneAddress address);
    Pane const* pane(PaneAddress address) const;
    // The window's active tab and its focused pane; none for a window that is gone.
    std::optional<PaneAddress> focused_pane(WindowId window) const;
    // The window a request from outside brings forward: the one focused last, even
    // when no window has the focus now, else the first; none without windows.
    std::optional<WindowId> window_to_raise() const;
    // Every pane of every window: windows by id, tabs in tab-bar order, panes by id.
    void for_each_pane(std::function<void(PaneAddress, Pane&)> const& visit);
    void for_each_pane(std::function<void(PaneAddress, Pane const&)> const& visit) const;
    // Every note shown in a pane, once, with the first pane that shows it: a note in
    // several panes is one document, read again, stored or checked once.
    void for_each_note(std::function<void(PaneAddress, Pane const&)> const& visit) const;
    // Opens a window around the pane, 1280 x 820 unless told; the first one is centred.
    std::pair<PaneAddress, Task> open_window(Pane pane, WindowPlacement placement, kit::core::Size size = { 1280, 820 });

    // ---- What every layer asks for ----

    // Opens the path in the pane: a kept copy first, else the file is read.
    Task open_path(PaneAddress address, Path path);
    // A message of the pane's map: an application command runs, the graph, node links
    // and the map take the rest; none when the pane is gone.
    Task apply_map_message(PaneAddress address, mindmap::editor::MapMessage message);
    // The task that writes config.toml with a copy of the settings.
    Task save_settings() const;
    // Reads every notebook of the settings.
    Task load_notebooks();
    // Reads the notebook's folder; one that is being read is read once more afterwards,
    // however often this is asked meanwhile.
    Task load_notebook(Path const& folder);
    // Scans the files that are new or changed since their last scan, rebuilds the
    // derived lists and collects the graphs anew: the rebuild runs in steps of its own.
    Task rebuild_notebook_state();
    // Loads the summaries of the files that are new or changed, forgets those of files
    // that left the library.
    Task update_entries_after_change();
    // A map's file appeared, moved or went in a save: Recent gains it outside the Drafts
    // folder, everything that named a file the save moved follows it
    // (`follow_moved_path`), and the notebooks are read again.
    Task follow_map_path(std::optional<Path> const& before, std::optional<Path> const& after);
    // Every pane, kept document, setting, window remembered for the next start and work
    // waiting for a file (a rename under way, a place to show) that remembers the moved
    // path follows it; a recent entry keeps its place under the new name. Every road that
    // moves or renames a document ends here.
    Task follow_moved_path(Path const& from, Path const& to);
};

}
