// Notebooks added from the folder dialogs, with the example documents of a new user's
// first one, and notebooks taken out of the application again (their files stay).

#include "app/state/app.hpp"
#include "app/files/examples.hpp"
#include "app/graph/pane.hpp"
#include "app/state/handlers.hpp"
#include "app/base/msg/examples_added.hpp"
#include "app/base/msg/notebook_folder_chosen.hpp"
#include "app/base/msg/remove_notebook.hpp"
#include "app/split/window_setup.hpp"
#include "app/base/report_error.hpp"
#include "library/example_files.hpp"
#include "unicode/utf8.hpp"

namespace app {

namespace {

using base::paths::same;

bool is_listed(settings::Settings const& settings, Path const& folder)
{
    return std::any_of(settings.notebooks.begin(), settings.notebooks.end(), [&](auto const& n) { return same(n.path, folder); });
}

std::string notebook_name(Path const& folder)
{
    auto last = folder.filename();
    if (last.empty())
        last = folder.parent_path().filename();
    return unicode::from_utf8_lossy(last.empty() ? folder.string() : last.string());
}

// Writes the example map and the Getting Started note into the folder, when it holds
// nothing a user would see.
Task write_examples(Path const& folder)
{
    return library::save_into_folder(folder, folder, files::welcome_map(), files::getting_started_note(), std::string(files::GETTING_STARTED_TITLE))
        .map([](library::ExamplesAdded added) { return Message(msg::ExamplesAdded { std::move(added.result), std::move(added.notebook) }); });
}

}

Task App::add_notebook(Path const& folder)
{
    bool const new_user = split::is_new_user(settings);
    bool const listed = is_listed(settings, folder);
    settings.onboarded = true;
    if (!listed)
        settings.notebooks.push_back({ notebook_name(folder), folder });
    settings.notebook = folder;
    settings.folded.erase(folder);
    std::vector<Task> tasks;
    if (new_user) {
        if (!pending_work.start_pane && last_focused_window) {
            auto address = focused_pane(*last_focused_window);
            auto const* start = address ? pane(*address) : nullptr;
            if (start && !start->map.path && !start->map.has_unsaved_changes())
                pending_work.start_pane = address;
        }
        // The notebook is read once the examples are written.
        if (!listed)
            tasks.push_back(write_examples(folder));
    } else if (!listed) {
        tasks.push_back(load_notebook(folder));
    }
    tasks.push_back(save_settings());
    return Task::batch(std::move(tasks));
}

Task App::examples_added(Path const& folder, FileResult<std::optional<Path>> result)
{
    auto load = load_notebook(folder);
    if (result.has_error())
        return Task::batch(std::move(load), report_error("Could not add the examples", result.error()));
    pending_work.split_document = std::move(result).value();
    return load;
}

void App::drop_entries_under(std::vector<SharedNotebook>& notebooks, std::vector<Path> const& roots)
{
    std::erase_if(notebooks, [&](SharedNotebook const& notebook) {
        return std::none_of(roots.begin(), roots.end(), [&](Path const& root) { return same(notebook->folder, root); });
    });
}

Task App::remove_notebook(Path const& folder)
{
    settings.onboarded = true;
    std::erase_if(settings.notebooks, [&](auto const& n) { return same(n.path, folder); });
    std::erase_if(settings.folded, [&](Path const& p) { return base::paths::starts_with(p, folder); });
    std::erase_if(settings.journals, [&](Path const& p) { return base::paths::starts_with(p, folder); });
    if (settings.notebook && same(*settings.notebook, folder)) {
        if (settings.notebooks.empty())
            settings.notebook.reset();
        else
            settings.notebook = settings.notebooks.front().path;
    }
    std::vector<Path> roots;
    for (auto const& notebook : settings.notebooks)
        roots.push_back(notebook.path);
    if (roots.empty()) {
        library.reset();
        reads.loading.clear();
        reads.repeats.clear();
        pending_work.start_pane.reset();
    } else if (library) {
        drop_entries_under(library->notebooks, roots);
        *library = LibraryModel::of(std::move(library->notebooks), own_writes);
    }
    return Task::batch(save_settings(), rebuild_notebook_state(), update_entries_after_change());
}

std::optional<Path> App::notebook_for(std::optional<PaneAddress> address) const
{
    auto const* shown = address ? pane(*address) : nullptr;
    std::optional<Path> document;
    if (shown && shown->note)
        document = shown->note->path;
    else if (shown)
        document = shown->map.path;
    if (document) {
        // The deepest notebook holding the document, the later one on equal depth.
        settings::Notebook const* found = nullptr;
        for (auto const& notebook : settings.notebooks) {
            if (base::paths::starts_with(*document, notebook.path) && (!found || base::paths::depth(notebook.path) >= base::paths::depth(found->path)))
                found = &notebook;
        }
        if (found)
            return found->path;
    }
    if (settings.notebooks.empty())
        return std::nullopt;
    if (settings.notebook && is_listed(settings, *settings.notebook))
        return settings.notebook;
    return settings.notebooks.front().path;
}

Task handle(App& app, msg::NotebookFolderChosen&& m)
{
    if (!m.folder)
        return Task::none();
    return app.add_notebook(*m.folder);
}

Task handle(App& app, msg::ExamplesAdded&& m)
{
    return app.examples_added(m.folder, std::move(m.result));
}

Task handle(App& app, msg::RemoveNotebook&& m)
{
    return app.remove_notebook(m.path);
}

}
