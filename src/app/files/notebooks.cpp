// Notebooks added from the folder dialogs, with the example documents of a new user's
// first one, and notebooks taken out of the application again (their files stay).

#include "app/state/app.hpp"
#include "app/document/notebook.hpp"
#include "app/files/examples.hpp"
#include "app/files/files.hpp"
#include "app/graph/pane.hpp"
#include "app/state/handlers.hpp"
#include "app/base/msg/examples_added.hpp"
#include "app/base/msg/notebook_folder_chosen.hpp"
#include "app/base/msg/remove_notebook.hpp"
#include "app/split/window_setup.hpp"
#include "app/base/report_error.hpp"
#include "library/example_files.hpp"
#include "unicode/shown_name.hpp"

namespace app {

namespace {

using base::paths::same;

// The name is the last part of the path. A folder given as "/home/notes/" has an empty filename,
// so its parent "/home/notes" supplies "notes"; a bare root such as "/" has no name either way and
// shows the whole path.
std::string notebook_name(Path const& folder)
{
    auto last = folder.filename();
    if (last.empty())
        last = folder.parent_path().filename();
    return unicode::shown_name(last.empty() ? folder.native() : last.native());
}

// Writes the example map and the Getting Started note into the folder, when it holds
// nothing a user would see.
Task write_examples(Path const& folder)
{
    // The answer brings the folder back with the result, as examples_added needs it to start the
    // read that add_notebook put off.
    return library::save_into_folder(folder, folder, files::welcome_map(), files::getting_started_note(), std::string(files::GETTING_STARTED_TITLE))
        .map([](library::ExamplesAdded added) { return Message(msg::ExamplesAdded { std::move(added.result), std::move(added.notebook) }); });
}

// Keeps, in order, the notebooks whose folder is one of the roots.
void drop_entries_under(std::vector<indexes::SharedNotebook>& notebooks, std::vector<Path> const& roots)
{
    // Compared by path with the entries' own folders, so an entry without a matching root goes,
    // even when it lies inside one.
    std::erase_if(notebooks, [&](indexes::SharedNotebook const& notebook) {
        return std::none_of(roots.begin(), roots.end(), [&](Path const& root) { return same(notebook->folder, root); });
    });
}

}

Task files::add_notebook(App& app, Path const& folder)
{
    // Both answers are taken before the settings change below, since adding the entry would make
    // the folder look listed already.
    bool const new_user = split::is_new_user(app.settings);
    bool const listed = document::is_listed(app.settings, folder);
    app.settings.onboarded = true;
    // A folder already listed only becomes the current one: it gets no second entry, no examples
    // and no read from here.
    if (!listed)
        app.settings.notebooks.push_back({ notebook_name(folder), folder });
    app.settings.notebook = folder;
    app.settings.folded.erase(folder);
    std::vector<Task> tasks;
    // The focused pane is remembered as the start pane only when it shows no file and holds no
    // unsaved work, and a start pane already remembered stays.
    if (new_user) {
        if (!app.pending_work.start_pane && app.last_focused_window) {
            auto address = app.focused_pane(*app.last_focused_window);
            auto const* start = address ? app.pane(*address) : nullptr;
            if (start && !start->map.path && !start->map.has_unsaved_changes())
                app.pending_work.start_pane = address;
        }
        // The notebook is read once the examples are written.
        if (!listed)
            tasks.push_back(write_examples(folder));
    } else if (!listed) {
        tasks.push_back(app.load_notebook(folder));
    }
    tasks.push_back(app.save_settings());
    return Task::batch(std::move(tasks));
}

Task files::examples_added(App& app, Path const& folder, FileResult<std::optional<Path>> result)
{
    // Read in both outcomes: the folder is in the settings already, and a failed write of the
    // examples must not leave it unread.
    auto load = app.load_notebook(folder);
    if (result.has_error())
        return Task::batch(std::move(load), report_error("Could not add the examples", result.error()));
    app.pending_work.split_document = std::move(result).value();
    return load;
}

Task files::remove_notebook(App& app, Path const& folder)
{
    app.settings.onboarded = true;
    std::erase_if(app.settings.notebooks, [&](auto const& n) { return same(n.path, folder); });
    // Folds and journal folders go by prefix, the folder itself included: removing "/n" also drops
    // "/n/2024".
    std::erase_if(app.settings.folded, [&](Path const& p) { return base::paths::starts_with(p, folder); });
    std::erase_if(app.settings.journals, [&](Path const& p) { return base::paths::starts_with(p, folder); });
    // Runs after the entry is erased, so the first notebook left can't be the removed one.
    if (app.settings.notebook && same(*app.settings.notebook, folder)) {
        if (app.settings.notebooks.empty())
            app.settings.notebook.reset();
        else
            app.settings.notebook = app.settings.notebooks.front().path;
    }
    std::vector<Path> roots;
    for (auto const& notebook : app.settings.notebooks)
        roots.push_back(notebook.path);
    // With no notebook left, the reads under way and their repeats are forgotten too; otherwise
    // the model is made again from the entries it still holds.
    if (roots.empty()) {
        app.library = indexes::LibraryModel::of({}, app.own_writes);
        app.reads.loading.clear();
        app.reads.repeats.clear();
        app.pending_work.start_pane.reset();
    } else if (app.library) {
        drop_entries_under(app.library->notebooks, roots);
        *app.library = indexes::LibraryModel::of(std::move(app.library->notebooks), app.own_writes);
    }
    // Settings and library agree by now, so the rebuilt state no longer counts the notebook.
    return Task::batch(app.save_settings(), app.rebuild_notebook_state(), app.update_entries_after_change());
}

Task handle(App& app, msg::NotebookFolderChosen&& m)
{
    // Without a folder nothing changes, not even the onboarded mark.
    if (!m.folder)
        return Task::none();
    return files::add_notebook(app, *m.folder);
}

Task handle(App& app, msg::ExamplesAdded&& m)
{
    return files::examples_added(app, m.folder, std::move(m.result));
}

Task handle(App& app, msg::RemoveNotebook&& m)
{
    return files::remove_notebook(app, m.path);
}

}
