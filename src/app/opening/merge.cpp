// The indexes derived from the open notebooks: which files are scanned for todos and
// links or loaded as summaries again, and the merge of those answers.

#include "app/state/app.hpp"
#include "app/graph/pane.hpp"
#include "app/state/handlers.hpp"
#include "app/base/msg/library_changed.hpp"
#include "app/base/msg/todos_scanned.hpp"
#include "app/opening/opening.hpp"
#include "app/command_palette/update.hpp"
#include "app/todos/remind.hpp"
#include "app/todos/tagged.hpp"

#include <algorithm>
#include <optional>

namespace app {

namespace {

std::vector<library::TreeEntry::File const*> library_files(LibraryModel const& library)
{
    std::vector<library::TreeEntry::File const*> files;
    for (auto const& notebook : library.notebooks)
        library::collect_files(notebook->tree, files);
    return files;
}

// At most this many files per scan job: the jobs run side by side on the blocking pool,
// and each answer is merged in a short update, so a large notebook keeps the window
// drawing while it is scanned. Merging an answer (mostly adding its files' backlinks)
// takes tens of microseconds a file, so a hundred keep it well within a frame.
constexpr std::size_t SCAN_JOB_FILES = 100;

Task scan_task(std::vector<library::todos::ScanFile> files)
{
    return library::todos::task(std::move(files))
        .map([](library::todos::NotebookScan scan) { return Message(msg::TodosScanned { std::make_shared<TodoScan>(TodoScan { std::move(scan) }) }); })
        .in_background();
}

Task scan_tasks(std::vector<library::todos::ScanFile> files)
{
    std::vector<Task> jobs;
    for (std::size_t first = 0; first < files.size(); first += SCAN_JOB_FILES) {
        auto last = std::min(files.size(), first + SCAN_JOB_FILES);
        jobs.push_back(scan_task({ std::make_move_iterator(files.begin() + first), std::make_move_iterator(files.begin() + last) }));
    }
    return Task::batch(std::move(jobs));
}

// Drops the scans of files that are no longer in the library. When every scan belongs
// to a file of the only notebook, as after most refreshes, nothing needs looking up.
void drop_unlisted_scans(TodoIndex& index, std::vector<library::TreeEntry::File const*> const& files, std::size_t listed_scans, bool one_notebook)
{
    if (one_notebook && listed_scans == index.files.size())
        return;
    auto hash = [](Path const* path) { return base::paths::hash(*path); };
    auto equal = [](Path const* a, Path const* b) { return base::paths::same(*a, *b); };
    std::unordered_set<Path const*, decltype(hash), decltype(equal)> listed(files.size(), hash, equal);
    for (auto const* file : files)
        listed.insert(&file->path);
    std::erase_if(index.files, [&](auto const& entry) { return !listed.contains(&entry.first); });
}

Task index_task(std::vector<library::FileStamp> files)
{
    return library::search::index_task(std::move(files))
        .map([](library::search::IndexLoad load) { return Message(msg::LibraryChanged { std::make_shared<LibraryIndex>(LibraryIndex { std::move(load) }) }); })
        .in_background();
}

// A job that failed brings fewer answers than it was asked for; its files are asked
// for again by the next notebook read, not at once, so a failing job does not repeat
// without end.
bool job_failed(std::size_t requested, std::size_t answered)
{
    return answered < requested;
}

void refresh_tag_views(App& app)
{
    app.for_each_pane([&](PaneAddress, Pane& pane) {
        if (pane.view && pane.view->kind == PaneView::Kind::Tag)
            pane.view->files = todos::tagged_files(app, pane.view->tag);
    });
}

// What follows a change of the index: the reminders, the graphs, and the scans of the
// files found out of date.
Task notebook_state_changed(App& app, std::vector<library::todos::ScanFile> to_scan)
{
    for (auto const& file : to_scan)
        app.todo_index.scanning.insert(file.path);
    auto reminder = todos::remind_due_todos(app);
    graph::refresh_graphs(app);
    if (to_scan.empty())
        return reminder;
    return Task::batch(std::move(reminder), scan_tasks(std::move(to_scan)));
}

// After a scan answer over the library the index was built from, only the answer's
// files are gone through: those no longer in the library lose their scan, those that
// changed since the scan was asked for are scanned again.
std::optional<Task> merge_scanned_files(App& app, std::vector<Path> const& paths)
{
    auto& index = app.todo_index;
    if (!built_over(index, app.library->notebooks))
        return std::nullopt;
    std::vector<library::todos::ScanFile> to_scan;
    for (auto const& path : paths) {
        auto place = index.built.order.find(path);
        if (place == index.built.order.end()) {
            index.files.erase(path);
            continue;
        }
        auto const& file = *index.built.walk[place->second];
        auto const* scan = index.scan(path);
        if ((scan && scan->modified == file.modified) || index.scanning.contains(path))
            continue;
        to_scan.push_back({ file.path, file.modified });
    }
    update_index(index, app.library->notebooks, paths);
    return notebook_state_changed(app, std::move(to_scan));
}

}

Task App::rebuild_notebook_state()
{
    if (!library)
        return Task::none();
    auto& index = todo_index;
    auto files = library_files(*library);
    std::size_t listed_scans = 0;
    std::vector<library::todos::ScanFile> to_scan;
    for (auto const* file : files) {
        auto const* scan = index.scan(file->path);
        listed_scans += scan ? 1 : 0;
        if ((scan && scan->modified == file->modified) || index.scanning.contains(file->path))
            continue;
        to_scan.push_back({ file->path, file->modified });
    }
    drop_unlisted_scans(index, files, listed_scans, library->notebooks.size() == 1);
    rebuild_index(index, library->notebooks);
    return notebook_state_changed(*this, std::move(to_scan));
}

Task App::update_entries_after_change()
{
    if (!library)
        return Task::none();
    std::vector<library::FileStamp> listed;
    for (auto const* file : library_files(*library))
        listed.push_back({ file->path, file->kind, file->modified });
    auto before = file_summaries.size();
    auto to_load = file_summaries.request_loads(listed);
    if (file_summaries.size() < before)
        search_snapshot.drop();
    if (to_load.empty())
        return Task::none();
    return index_task(std::move(to_load));
}

Task opening::notebook_scanned(App& app, library::todos::NotebookScan scan)
{
    auto& index = app.todo_index;
    for (auto const& path : scan.requested)
        index.scanning.erase(path);
    if (!app.library)
        return Task::none();
    if (job_failed(scan.requested.size(), scan.scans.size()))
        return Task::none();
    bool boards_changed = false;
    std::vector<Path> answered;
    answered.reserve(scan.scans.size());
    for (auto& record : scan.scans) {
        auto const* before = index.scan(record.path);
        boards_changed = boards_changed || (before && before->board) != record.board;
        answered.push_back(record.path);
        auto path = record.path;
        index.files.insert_or_assign(std::move(path), FileScan::of(std::move(record)));
    }
    index.scanned_once = true;
    resolve_todo_at_caret(index);
    // Palette entries show boards apart from notes.
    if (boards_changed) {
        ++app.board_changes;
        command_palette::refresh(app);
    }
    if (auto merged = merge_scanned_files(app, answered))
        return std::move(*merged);
    return app.rebuild_notebook_state();
}

Task opening::library_changed(App& app, library::search::IndexLoad load)
{
    bool failed = job_failed(load.requested.size(), load.summaries.size());
    // Without notebooks the summaries are dropped; the marks are cleared all the same.
    if (app.library) {
        app.file_summaries.merge(load);
        app.search_snapshot.drop();
    } else {
        load.summaries.clear();
        app.file_summaries.merge(load);
    }
    refresh_tag_views(app);
    auto searches = command_palette::search_again(app);
    if (failed)
        return searches;
    return Task::batch(std::move(searches), app.update_entries_after_change());
}

Task handle(App& app, msg::TodosScanned&& m)
{
    if (!m.scan)
        return Task::none();
    return opening::notebook_scanned(app, std::move(m.scan->scan));
}

Task handle(App& app, msg::LibraryChanged&& m)
{
    if (!m.index)
        return Task::none();
    return opening::library_changed(app, std::move(m.index->load));
}

}
