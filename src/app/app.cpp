/*
 * Finds panes by address, opens windows around them and turns paths into tasks that read a file
 * and answer with a message. A new window is entered in `windows` at once, while the returned task
 * makes the toolkit open it, so its address can be used straight away but the task must still be
 * run. The loading tasks hold an address and a path, not a pane pointer, and so touch no App
 * state. The two unsaved functions walk the same changed panes and kept documents, one for a
 * fingerprint, the other for a set of paths.
 */
#include "app/app.hpp"

#include "base/siphash.hpp"
#include "dialog.hpp"
#include "app/messages/map_opened.hpp"
#include "app/messages/note_opened.hpp"
#include "app/messages/window_opened.hpp"
#include "app/start_argument.hpp"
#include "storage.hpp"

#include <fmt/format.h>

namespace app {

// Equal paths must hash alike: "a//b" and "a/b" compare equal but differ as strings, so the text
// is normalized before hashing.
std::size_t PathHash::operator()(Path const& path) const
{
    return std::hash<std::string>()(path.lexically_normal().string());
}

// One sign of use is enough to end the welcome state, even when `onboarded` was not set.
bool App::is_new_user(library::settings::Settings const& s)
{
    return !s.onboarded && s.recent.empty() && s.favorites.empty() && s.notebooks.empty();
}

bool App::is_window_blank(WindowId id) const
{
    auto it = windows.find(id);
    return it != windows.end() && is_new_user(settings) && it->second.is_blank();
}

std::optional<PaneAddress> App::focused_pane(WindowId id) const
{
    auto it = windows.find(id);
    if (it == windows.end())
        return std::nullopt;
    auto const& tab = it->second.active();
    return PaneAddress { id, tab.id, tab.focused };
}

Pane const* App::pane(PaneAddress address) const
{
    auto w = windows.find(address.window);
    if (w == windows.end())
        return nullptr;
    // The returned pointer leads into the tab's own pane table, so it must not be kept once that
    // pane is removed.
    for (auto const& tab : w->second.tabs)
        if (tab.id == address.tab) {
            auto p = tab.panes.find(address.pane);
            return p == tab.panes.end() ? nullptr : &p->second;
        }
    return nullptr;
}

Pane* App::pane(PaneAddress address)
{
    // The cast is valid because this overload runs on a non-const App, so the pane found is not
    // const either.
    return const_cast<Pane*>(std::as_const(*this).pane(address));
}

namespace {

// Tabs and panes draw from one counter, so the first window gets tab 1 and pane 2, the next one 3
// and 4. Zero is not handed out. The counter has no lock, so calls must stay on one thread.
std::uint64_t next_id()
{
    static std::uint64_t counter = 0;
    return ++counter;
}

}

std::pair<PaneAddress, Task> App::open_window(Pane pane, bool centred)
{
    kit::core::WindowSettings settings;
    settings.size = { 1280, 820 };
    settings.position = centred ? kit::core::WindowPosition::Centered : kit::core::WindowPosition::System;
    // The view draws the caption and its buttons itself.
    settings.decorations = false;
    auto [id, open] = kit::core::window::open(settings);
    Tab tab;
    tab.id = TabId { next_id() };
    // An id the caller put into the pane is replaced here. `focused` has to copy the new one
    // before the pane is moved into the tab.
    pane.id = PaneId { next_id() };
    tab.focused = pane.id;
    tab.panes.emplace(pane.id, std::move(pane));
    Window window;
    window.tabs.push_back(std::move(tab));
    // The address is read from the window before the move into `windows` empties its tab list.
    PaneAddress address { id, window.tabs.front().id, window.tabs.front().focused };
    windows.emplace(id, std::move(window));
    return { address, std::move(open).map([](WindowId w) { return Message(msg::WindowOpened { w }); }) };
}

namespace {

bool has_extension(Path const& path, std::string_view extension)
{
    auto const ext = path.extension().string();
    // `extension()` includes the dot, so ".md" has 3 characters against 2 + 1. The length test
    // also keeps `substr(1)` from throwing on a path without an extension. Case counts: "MD" does
    // not match "md".
    return ext.size() == extension.size() + 1 && ext.substr(1) == extension;
}

}

Task App::open_path(PaneAddress address, Path path)
{
    if (has_extension(path, "md")) {
        return Task::perform([address, path = std::move(path)]() -> Message {
            auto text = storage::read_file(path);
            if (!text)
                return msg::NoteOpened { address, base::Err { mindmap::MapFileError::access(base::share(std::move(text).error())) } };
            return msg::NoteOpened { address, LoadedNote { path, std::move(text).value() } };
        });
    }
    return Task::perform([address, path = std::move(path)]() -> Message {
        auto text = storage::read_file(path);
        if (!text)
            return msg::MapOpened { address, base::Err { mindmap::MapFileError::access(base::share(std::move(text).error())) } };
        // Reading and parsing fail separately, but both arrive as a MapOpened holding an error, so
        // the receiver handles one message kind.
        auto map = mindmap::read_map(text.value());
        if (!map)
            return msg::MapOpened { address, base::Err { std::move(map).error() } };
        // The hash covers the bytes as read, not the parsed map, so it can be compared with the
        // file's content later.
        return msg::MapOpened { address,
            LoadedMap { path, std::make_shared<mindmap::Map const>(std::move(map).value()), base::siphash13(text.value()) } };
    });
}

Task App::open_argument(std::optional<PaneAddress> address, std::string const& argument)
{
    // Refused arguments return before a window is opened, so they leave no empty window behind.
    Path path = start_argument_path(argument);
    if (path.filename() == "..")
        return Task::none();
    // FIXME: outlines of the import formats are imported once import lands here.
    for (auto ext : { "opml", "mm", "xmind", "markdown" })
        if (has_extension(path, ext))
            return Task::none();
    if (path.is_relative()) {
        // The error_code overload does not throw; when the path cannot be made absolute, the
        // relative one is used as it is.
        std::error_code ec;
        auto absolute = std::filesystem::absolute(path, ec);
        if (!ec)
            path = std::move(absolute);
    }
    if (!address) {
        auto [opened, open] = open_window(Pane::new_start({}), false);
        return Task::batch(std::move(open), open_path(opened, std::move(path)));
    }
    return open_path(*address, std::move(path));
}

Task App::restore_windows(std::optional<PaneAddress> first, std::vector<Path> paths)
{
    std::vector<Task> tasks;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        // The first path reuses the window given, if there is one. Three paths then make two new
        // windows and five tasks: one load, then an open and a load for both others.
        if (i == 0 && first) {
            tasks.push_back(open_path(*first, std::move(paths[i])));
            continue;
        }
        auto [address, open] = open_window(Pane::new_start({}), false);
        tasks.push_back(std::move(open));
        tasks.push_back(open_path(address, std::move(paths[i])));
    }
    return Task::batch(std::move(tasks));
}

Task App::save_settings() const
{
    // The job is taken from the settings now, on the caller's side, so the task does not read App
    // while it runs. The job is moved out when it is saved, so the task is good for one run.
    auto job = std::make_shared<library::settings::SaveJob>(library::settings::begin_save(settings, config_dir));
    // A failed write is dropped: the settings stay in memory and go out with the next change.
    return Task::from_node({ kit::core::task::Blocking { [job]() -> std::optional<kit::core::AnyMessage> {
                                                            (void)library::settings::save(std::move(*job));
                                                            return std::nullopt;
                                                        },
        std::nullopt } });
}

// Zero means that nothing is unsaved. Otherwise the hash changes with the paths, the panes'
// `document` values, the kept notes' text or the identity of the kept map objects.
std::uint64_t App::unsaved_fingerprint() const
{
    std::string key;
    auto add = [&key](Path const& path, std::uint64_t revision) { key += fmt::format("{}\n{}\n", path.string(), revision); };
    for (auto const& [id, window] : windows)
        for (auto const& tab : window.tabs)
            for (auto const& [pane_id, pane] : tab.panes) {
                if (pane.map_changed && pane.map_path)
                    add(*pane.map_path, pane.document);
                if (pane.note_changed && pane.note_path)
                    add(*pane.note_path, pane.document);
            }
    for (auto const& note : kept_notes)
        add(note.path, base::siphash13(note.text));
    // A kept map is told apart by its address, which avoids hashing its content but has meaning
    // within this run alone.
    for (auto const& map : kept_maps)
        add(map.path, reinterpret_cast<std::uintptr_t>(map.map.get()));
    return key.empty() ? 0 : base::siphash13(key);
}

void App::refresh_unsaved_paths()
{
    // Pointers avoid copying paths on a refresh that changes nothing; they stay valid because the
    // windows and kept lists are not altered here.
    std::vector<Path const*> candidates;
    for (auto const& [id, window] : windows)
        for (auto const& tab : window.tabs)
            for (auto const& [pane_id, pane] : tab.panes) {
                if (pane.map_path && pane.map_changed)
                    candidates.push_back(&*pane.map_path);
                if (pane.note_path && pane.note_changed)
                    candidates.push_back(&*pane.note_path);
            }
    for (auto const& note : kept_notes)
        candidates.push_back(&note.path);
    for (auto const& map : kept_maps)
        candidates.push_back(&map.path);
    std::size_t held = 0;
    for (auto const* path : candidates) {
        if (!unsaved_paths.contains(*path))
            break;
        ++held;
    }
    // The set is left alone when every candidate is in it and the counts agree. With candidates a
    // and b against a set of a, b and c, `held` is 2 but the set has 3, so it is rebuilt and c
    // goes.
    if (held == candidates.size() && candidates.size() == unsaved_paths.size())
        return;
    std::unordered_set<Path, PathHash> fresh;
    for (auto const* path : candidates)
        fresh.insert(*path);
    unsaved_paths = std::move(fresh);
}

Task App::report_error(std::string_view title, mindmap::file::MapFileError const& error)
{
    return error_dialog_task(title, error.message());
}

Task App::error_dialog_task(std::string_view title, std::string text)
{
    // The title is copied into a string because the view's text may be gone by the time the task
    // runs.
    return Task::from_node(dialog::message_task(std::string(title), std::move(text)));
}

}
