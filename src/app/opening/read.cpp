// Reading notebooks: the read of each listed folder, never two at once for one folder,
// and the merge of a read into the application: the library's record, the settings
// entries that pointed into the folder, the start pane that waited for it, the
// documents whose files changed and the derived indexes.

#include "app/state/app.hpp"
#include "app/split/split.hpp"
#include "app/document/document.hpp"
#include "app/state/handlers.hpp"
#include "app/base/msg/notebook_read.hpp"
#include "app/base/msg/notebook_indexes_due.hpp"
#include "app/base/msg/sidebar_still.hpp"
#include "app/opening/opening.hpp"
#include "app/opening/model/read_outcome.hpp"
#include "app/opening/reread.hpp"
#include "app/opening/tree_order.hpp"
#include "app/command_palette/update.hpp"
#include "app/sidebar/model/lookups.hpp"
#include "app/sidebar/model/rules.hpp"
#include "app/document/open.hpp"
#include "app/base/report_error.hpp"
#include "library/file_job.hpp"
#include "ui/clock.hpp"
#include "kit/core/operation.hpp"
#include "unicode/case.hpp"

#include <algorithm>
#include <set>
#include <system_error>

namespace app {

namespace {

using library::TreeEntry;
using opening::NotebookReadOutcome;

// The tree's entry at the path, searching only into the folders that hold it.
TreeEntry const* entry_at(std::vector<TreeEntry> const& entries, Path const& path)
{
    for (auto const& entry : entries) {
        if (auto const* file = entry.file()) {
            if (base::paths::same(file->path, path))
                return &entry;
            continue;
        }
        auto const& folder = *entry.folder();
        if (base::paths::same(folder.path, path))
            return &entry;
        if (base::paths::starts_with(path, folder.path))
            return entry_at(folder.children, path);
    }
    return nullptr;
}

bool lies_below(Path const& path, Path const& root)
{
    return base::paths::starts_with(path, root) && !base::paths::same(path, root);
}

// Drops the folded entries and journal folders inside the notebook that its tree no
// longer holds; gives whether any went.
bool prune_settings(settings::Settings& settings, library::NotebookIndex const& notebook)
{
    auto folded = settings.folded.size();
    std::erase_if(settings.folded, [&](Path const& p) { return lies_below(p, notebook.folder) && !entry_at(notebook.tree, p); });
    auto journals = settings.journals.size();
    std::erase_if(settings.journals, [&](Path const& p) {
        if (!lies_below(p, notebook.folder))
            return false;
        auto const* entry = entry_at(notebook.tree, p);
        return !entry || !entry->folder();
    });
    return folded != settings.folded.size() || journals != settings.journals.size();
}

// Drops the recent entries whose file can no longer be looked at, wherever they lie;
// a document with unsaved changes stays listed until it is saved or discarded.
bool prune_recent(settings::Settings& settings, std::unordered_map<Path, library::DocumentKind, PathHash> const& unsaved)
{
    auto before = settings.recent.size();
    std::erase_if(settings.recent, [&](settings::Recent const& recent) {
        if (unsaved.contains(recent.path))
            return false;
        std::error_code error;
        auto status = std::filesystem::status(recent.path, error);
        return error || status.type() == std::filesystem::file_type::not_found;
    });
    return before != settings.recent.size();
}

settings::Notebook const* current_notebook(settings::Settings const& settings)
{
    if (settings.notebooks.empty())
        return nullptr;
    if (settings.notebook)
        for (auto const& notebook : settings.notebooks)
            if (base::paths::same(notebook.path, *settings.notebook))
                return &notebook;
    return &settings.notebooks.front();
}

// The library's maps, most recently modified first; on equal times the later one in
// the library's order comes first.
std::vector<Path> maps_newest_first(indexes::LibraryModel const& library)
{
    std::vector<TreeEntry::File const*> maps;
    for (auto const& notebook : library.notebooks) {
        std::vector<TreeEntry::File const*> files;
        library::collect_files(notebook->tree, files);
        for (auto const* file : files)
            if (file->kind == library::DocumentKind::Map)
                maps.push_back(file);
    }
    std::reverse(maps.begin(), maps.end());
    std::stable_sort(maps.begin(), maps.end(), [](auto const* a, auto const* b) { return a->modified > b->modified; });
    std::vector<Path> paths;
    paths.reserve(maps.size());
    for (auto const* file : maps)
        paths.push_back(file->path);
    return paths;
}

// What a start pane that waited for the current notebook shows now that it is read.
Task fill_start_pane(App& app)
{
    auto const* current = current_notebook(app.settings);
    if (!current || !app.pending_work.start_pane || !app.library)
        return Task::none();
    auto loaded = std::any_of(app.library->notebooks.begin(), app.library->notebooks.end(),
        [&](auto const& n) { return base::paths::same(n->folder, current->path); });
    if (!loaded)
        return Task::none();
    auto address = *app.pending_work.start_pane;
    app.pending_work.start_pane.reset();
    auto newest = maps_newest_first(*app.library);
    Task pane_task = Task::none();
    auto* pane = app.pane(address);
    if (pane && !pane->map.path) {
        if (pane->map.has_unsaved_changes()) {
            // The untitled map was edited while the notebook loaded: it is kept as a file
            // in that notebook.
            pane->chooser.reset();
            bool const in_notebook = true;
            pane_task = document::save_map_task(pane->map.save_request(mindmap::editor::SaveMode::Save, in_notebook), current->path);
        } else if (newest.empty()) {
            // What was typed into the start page while the notebook was read stays.
            std::string typed = pane->chooser ? pane->chooser->query : std::string();
            pane_task = document::show_chooser(app, address);
            if (auto* shown = app.pane(address); shown && shown->chooser && !typed.empty())
                command_palette::filter(*shown->chooser, std::move(typed));
        } else {
            pane_task = document::first_readable_map_task(address, std::move(newest));
        }
    }
    Task split_task = Task::none();
    if (auto document = std::exchange(app.pending_work.split_document, std::nullopt))
        split_task = document::open_in_split(app, address.window, kit::core::SplitAxis::Vertical, std::move(*document));
    return Task::batch(std::move(pane_task), std::move(split_task));
}

// The tree entry of an open document's file, in the deepest open notebook holding it.
TreeEntry::File const* listed_entry(indexes::LibraryModel const& library, Path const& path)
{
    auto const* notebook = indexes::notebook_for_path(library.notebooks, path);
    return notebook ? sidebar::find_tree_entry(path, notebook->tree) : nullptr;
}

// The documents shown in panes whose files the fresh trees list with another time than
// the document last knew. Maps keep no time of their file, so every listed one is read
// again; its content hash then keeps an unchanged map as it is.
Task recheck_open_documents(App& app)
{
    std::vector<Task> maps;
    std::vector<Task> notes;
    auto const& library = *app.library;
    app.for_each_pane([&](PaneAddress address, Pane const& pane) {
        if (opening::map_is_rereadable(pane.map) && listed_entry(library, *pane.map.path))
            maps.push_back(opening::map_reread_task(address, pane.map.document_id, *pane.map.path));
    });
    app.for_each_note([&](PaneAddress address, Pane const& pane) {
        if (!opening::note_is_rereadable(*pane.note))
            return;
        auto const* entry = listed_entry(library, pane.note->path);
        if (!entry)
            return;
        auto const& known = pane.note->disk_stamp.modified;
        if (known && std::chrono::file_clock::to_sys(*known) == entry->modified)
            return;
        notes.push_back(opening::note_reread_task(address, pane.note->path));
    });
    std::move(notes.begin(), notes.end(), std::back_inserter(maps));
    return Task::batch(std::move(maps));
}

// Focuses the sidebar name fields that waited for their entry to appear in a tree.
Task focus_waiting_fields(App& app)
{
    std::vector<Task> focus;
    for (auto& [id, window] : app.windows) {
        auto& rename = window.sidebar.rename;
        if (!rename || rename->shown || !rename->field)
            continue;
        auto const* notebook = indexes::notebook_for_path(app.library->notebooks, rename->path);
        if (!notebook || !entry_at(notebook->tree, rename->path))
            continue;
        rename->shown = true;
        // The proposed name is selected, so typing replaces it.
        focus.push_back(split::focus_field_task(*rename->field));
    }
    return Task::batch(std::move(focus));
}

}

Task App::load_notebooks()
{
    // With no notebook there is nothing to wait for: the library is known, and holds the
    // recent documents alone.
    if (settings.notebooks.empty() && !library)
        library = indexes::LibraryModel::of({}, own_writes);
    std::vector<Task> reads;
    for (auto const& notebook : settings.notebooks)
        reads.push_back(load_notebook(notebook.path));
    return Task::batch(std::move(reads));
}

namespace {

// What a notebook read's task makes of the tree for the merge, as the application is
// when the read begins: the record sorted and named as the settings say, and the
// palette's lists the merge will ask for if nothing changes meanwhile.
struct ReadAhead {
    settings::SortOrder sort {};
    std::string name {};
    // The lists of the notebook to make: with its name, as beside other notebooks, and
    // without, as alone.
    bool beside_others { false };
    bool alone { false };
    // The one other notebook open, whose list names it once this one is open too.
    indexes::SharedNotebook other {};
    indexes::PathSet boards {};
    std::size_t board_changes { 0 };
};

ReadAhead read_ahead(App const& app, Path const& folder)
{
    ReadAhead ahead { app.settings.sort, sidebar::notebook_name(app.settings, folder) };
    std::vector<indexes::SharedNotebook> others;
    if (app.library)
        std::copy_if(app.library->notebooks.begin(), app.library->notebooks.end(), std::back_inserter(others),
            [&](auto const& n) { return !base::paths::same(n->folder, folder); });
    // The settings list the notebooks being read besides those open.
    ahead.beside_others = !others.empty() || app.settings.notebooks.size() > 1;
    ahead.alone = others.empty();
    if (others.size() == 1 && app.library->notebooks.size() == 1)
        ahead.other = others.front();
    ahead.boards = indexes::board_notes(app.todo_index);
    ahead.board_changes = app.board_changes;
    return ahead;
}

// The read's own job, on the blocking pool: what the merge would make on the main thread.
void make_ahead(NotebookReadOutcome& outcome, ReadAhead const& ahead)
{
    auto& tree = outcome.read.tree;
    if (tree.has_error())
        return;
    opening::sort_tree(tree.value(), ahead.sort);
    outcome.notebook = std::make_shared<library::NotebookIndex const>(
        library::NotebookIndex { outcome.read.folder, std::move(tree).value(), static_cast<std::uint8_t>(ahead.sort), ahead.name });
    auto const is_board = [&](Path const& path) { return ahead.boards.contains(path); };
    if (ahead.beside_others)
        outcome.entries.push_back(command_palette::entries_ahead(outcome.notebook, true, is_board, ahead.board_changes));
    if (ahead.alone)
        outcome.entries.push_back(command_palette::entries_ahead(outcome.notebook, false, is_board, ahead.board_changes));
    if (ahead.other)
        outcome.entries.push_back(command_palette::entries_ahead(ahead.other, true, is_board, ahead.board_changes));
}

}

Task App::load_notebook(Path const& folder)
{
    if (!reads.loading.insert(folder).second) {
        reads.repeats.insert(folder);
        return Task::none();
    }
    // Every road that reads a notebook comes here: the read and the work it leads to
    // (the indexes' steps, the scans, the summaries) are background work, which keys
    // typed meanwhile never wait for; what the merge would make of the tree (its sort,
    // the palette's lists) is made by the read's own job.
    return kit::core::blocking<std::shared_ptr<NotebookReadOutcome>>([folder, ahead = read_ahead(*this, folder)] {
        auto outcome = std::make_shared<NotebookReadOutcome>(NotebookReadOutcome { library::read_notebook_folder(folder) });
        make_ahead(*outcome, ahead);
        return outcome;
    })
        .map([folder](std::variant<std::shared_ptr<NotebookReadOutcome>, kit::core::Incomplete> read) {
            auto* made = std::get_if<std::shared_ptr<NotebookReadOutcome>>(&read);
            auto outcome = made ? std::move(*made) : std::make_shared<NotebookReadOutcome>(NotebookReadOutcome { library::unfinished_read(folder) });
            return Message(msg::NotebookRead { std::move(outcome), folder });
        })
        .in_background();
}

namespace {

// Whether the record was made as the settings sort and name the notebook now.
bool made_as_settings_say(App const& app, library::NotebookIndex const& notebook)
{
    return notebook.sort_order == static_cast<std::uint8_t>(app.settings.sort) && notebook.name == sidebar::notebook_name(app.settings, notebook.folder);
}

// The notebook's record for the tree, sorted and named as the settings say.
indexes::SharedNotebook notebook_record(App const& app, Path const& folder, std::vector<TreeEntry> entries)
{
    opening::sort_tree(entries, app.settings.sort);
    return std::make_shared<library::NotebookIndex const>(
        library::NotebookIndex { folder, std::move(entries), static_cast<std::uint8_t>(app.settings.sort), sidebar::notebook_name(app.settings, folder) });
}

// The record the read's task made while the settings still sort and name it so; else
// one made here.
indexes::SharedNotebook read_record(App const& app, Path const& folder, NotebookReadOutcome const& outcome)
{
    auto const& made = outcome.notebook;
    if (made && made_as_settings_say(app, *made))
        return made;
    return notebook_record(app, folder, made ? made->tree : outcome.read.tree.value());
}

// Merges a read of a notebook's folder.
Task notebook_read(App& app, Path const& folder, NotebookReadOutcome& outcome)
{
    app.reads.loading.erase(folder);
    auto repeat = app.reads.repeats.erase(folder) ? app.load_notebook(folder) : Task::none();
    auto& tree = outcome.read.tree;
    if (tree.has_error()) {
        auto error = library::access_error(*tree.error(), folder);
        // The same failure again, as a watched folder that is gone keeps giving, shows once.
        if (app.reads.last_error == error.message())
            return repeat;
        app.reads.last_error = error.message();
        return Task::batch(std::move(repeat), report_notice("Could not read the notebook", error.message(), error.file()));
    }
    // A notebook removed from the settings while it was read adds nothing.
    auto listed = [&](Path const& root) {
        return std::any_of(app.settings.notebooks.begin(), app.settings.notebooks.end(), [&](auto const& n) { return base::paths::same(n.path, root); });
    };
    if (!listed(folder))
        return repeat;
    auto notebook = read_record(app, folder, outcome);
    if (notebook != outcome.notebook)
        std::erase_if(outcome.entries, [&](auto const& list) { return list.notebook == outcome.notebook; });
    bool settings_changed = prune_settings(app.settings, *notebook);

    std::vector<indexes::SharedNotebook> notebooks;
    if (app.library)
        notebooks = std::move(app.library->notebooks);
    // A notebook read again goes to the end, as every successful read does.
    std::erase_if(notebooks, [&](auto const& n) { return base::paths::same(n->folder, folder) || !listed(n->folder); });
    notebooks.push_back(std::move(notebook));
    app.library = indexes::LibraryModel::of(std::move(notebooks), app.own_writes);
    app.reads.last_error.reset();
    command_palette::give_entries_ahead(app, std::move(outcome.entries));
    command_palette::refresh(app);
    settings_changed = prune_recent(app.settings, app.saving.unsaved) || settings_changed;

    auto save = settings_changed ? app.save_settings() : Task::none();
    auto start = fill_start_pane(app);
    auto rereads = recheck_open_documents(app);
    auto fields = focus_waiting_fields(app);
    // The todo index and the summaries each take as long as this merge over a large
    // notebook: they follow in updates of their own.
    auto indexes = Task::done(Message(msg::NotebookIndexesDue { msg::NotebookIndexesDue::Step::TodoIndex })).in_background();
    return Task::batch(std::move(repeat), std::move(save), std::move(start), std::move(rereads), std::move(fields), std::move(indexes));
}

bool pointer_over_a_sidebar(App const& app)
{
    return std::any_of(app.windows.begin(), app.windows.end(), [](auto const& w) { return w.second.sidebar.pointer_inside; });
}

std::vector<Path> file_paths(std::vector<library::TreeEntry> const& tree)
{
    std::vector<library::TreeEntry::File const*> files;
    library::collect_files(tree, files);
    std::vector<Path> out;
    for (auto const* file : files)
        out.push_back(file->path);
    return out;
}

std::vector<Path> recent_paths(indexes::LibraryModel const& library)
{
    std::vector<Path> out;
    for (auto const& file : library.recent_files)
        out.push_back(file.path);
    return out;
}

// Whether the rows both lists hold keep their order: a row added or gone moves none.
bool same_order(std::vector<Path> const& before, std::vector<Path> const& after)
{
    auto common = [](std::vector<Path> const& rows, std::vector<Path> const& other) {
        std::set<Path, base::paths::Less> const in_other(other.begin(), other.end());
        std::vector<Path> out;
        for (auto const& row : rows)
            if (in_other.contains(row))
                out.push_back(row);
        return out;
    };
    return common(before, after) == common(after, before);
}

// Whether merging the read would re-sort rows the sidebar shows, in the notebook's
// tree or in Recent.
bool read_moves_rows(App const& app, Path const& folder, NotebookReadOutcome const& outcome)
{
    if (!app.library || outcome.read.tree.has_error())
        return false;
    auto notebooks = app.library->notebooks;
    auto const shown = std::find_if(notebooks.begin(), notebooks.end(), [&](auto const& n) { return base::paths::same(n->folder, folder); });
    if (shown == notebooks.end())
        return false;
    auto read = read_record(app, folder, outcome);
    if (!same_order(file_paths((*shown)->tree), file_paths(read->tree)))
        return true;
    *shown = std::move(read);
    return !same_order(recent_paths(*app.library), recent_paths(indexes::LibraryModel::of(std::move(notebooks), app.own_writes)));
}

Task wait_for_rest(App const& app)
{
    return ui::clock::delayed(std::chrono::seconds(1), Message(msg::SidebarStill { app.reads.pointer_moves }));
}

}

Task opening::release_held_reads(App& app)
{
    std::vector<Task> merged;
    for (auto& [folder, outcome] : std::exchange(app.reads.held, {}))
        merged.push_back(notebook_read(app, folder, *outcome));
    return Task::batch(std::move(merged));
}

// A read that would re-sort the rows the pointer is over waits until the pointer leaves
// the sidebar or rests there, and so do the reads after it, to keep their order.
Task handle(App& app, msg::NotebookRead&& m)
{
    if (!m.outcome) {
        app.reads.loading.erase(m.folder);
        return Task::none();
    }
    if (!app.reads.held.empty() || (pointer_over_a_sidebar(app) && read_moves_rows(app, m.folder, *m.outcome))) {
        bool const first = app.reads.held.empty();
        app.reads.held.emplace_back(m.folder, std::move(m.outcome));
        return first ? wait_for_rest(app) : Task::none();
    }
    return notebook_read(app, m.folder, *m.outcome);
}

Task handle(App& app, msg::NotebookIndexesDue&& m)
{
    if (m.step == msg::NotebookIndexesDue::Step::Summaries)
        return app.update_entries_after_change();
    if (m.step == msg::NotebookIndexesDue::Step::TodoIndexFiles)
        return opening::rebuild_index_files(app, m.rebuild);
    if (m.step == msg::NotebookIndexesDue::Step::SummaryFiles)
        return opening::list_summary_files(app, m.rebuild);
    return Task::batch(app.rebuild_notebook_state(), Task::done(Message(msg::NotebookIndexesDue { msg::NotebookIndexesDue::Step::Summaries })).in_background());
}

Task handle(App& app, msg::SidebarStill&& m)
{
    if (app.reads.held.empty())
        return Task::none();
    if (m.moves != app.reads.pointer_moves && pointer_over_a_sidebar(app))
        return wait_for_rest(app);
    return opening::release_held_reads(app);
}

}
