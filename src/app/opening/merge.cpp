// The indexes derived from the open notebooks: which files are scanned for todos and
// links or loaded as summaries again, and the merge of those answers.

#include "app/state/app.hpp"
#include "app/graph/pane.hpp"
#include "app/state/handlers.hpp"
#include "app/base/msg/library_changed.hpp"
#include "app/base/msg/notebook_indexes_due.hpp"
#include "app/base/msg/todos_scanned.hpp"
#include "app/opening/opening.hpp"
#include "app/command_palette/update.hpp"
#include "app/todos/remind.hpp"
#include "app/todos/tagged.hpp"

#include <algorithm>
#include <optional>

namespace app {

namespace {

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

// The files in jobs of at most `per_job` each.
template<typename File, typename Job>
Task jobs_of(std::vector<File> files, std::size_t per_job, Job job)
{
    std::vector<Task> jobs;
    for (std::size_t first = 0; first < files.size(); first += per_job) {
        auto last = std::min(files.size(), first + per_job);
        jobs.push_back(job(std::vector<File>(std::make_move_iterator(files.begin() + first), std::make_move_iterator(files.begin() + last))));
    }
    return Task::batch(std::move(jobs));
}

Task scan_tasks(std::vector<library::todos::ScanFile> files)
{
    return jobs_of(std::move(files), SCAN_JOB_FILES, scan_task);
}

// At most this many files of the todo index's rebuild in one update: a file takes a few
// microseconds (its backlinks, todos and tags, under a path's hash or two), so a step
// stays well within a frame whatever the library's size.
constexpr std::size_t REBUILD_STEP_FILES = 500;

Task rebuild_files_due(indexes::TodoIndex const& index)
{
    auto const number = index.building ? index.building->number : 0;
    return Task::done(Message(msg::NotebookIndexesDue { msg::NotebookIndexesDue::Step::TodoIndexFiles, number })).in_background();
}

Task index_task(std::vector<library::FileStamp> files)
{
    return library::search::index_task(std::move(files))
        .map([](library::search::IndexLoad load) { return Message(msg::LibraryChanged { std::make_shared<LibraryIndex>(LibraryIndex { std::move(load) }) }); })
        .in_background();
}

// The summaries a job at most, for the same reason as the scans: merging a summary takes
// a few microseconds, so an answer of a few hundred keeps its update within a frame.
constexpr std::size_t INDEX_JOB_FILES = 500;

// At most this many files of the summaries' listing in one update: a file takes a
// path's hash or two and its title, so a step stays well within a frame.
constexpr std::size_t LISTING_STEP_FILES = 2000;

Task index_tasks(std::vector<library::FileStamp> files)
{
    return jobs_of(std::move(files), INDEX_JOB_FILES, index_task);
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

// The scans of the files found out of date.
Task scan_stale(App& app, std::vector<library::todos::ScanFile> to_scan)
{
    for (auto const& file : to_scan)
        app.todo_index.scanning.insert(file.path);
    if (to_scan.empty())
        return Task::none();
    return scan_tasks(std::move(to_scan));
}

// What follows a change of the index: the reminders, the graphs, and the scans of the
// files found out of date.
Task notebook_state_changed(App& app, std::vector<library::todos::ScanFile> to_scan)
{
    auto reminder = todos::remind_due_todos(app);
    graph::refresh_graphs(app);
    return Task::batch(std::move(reminder), scan_stale(app, std::move(to_scan)));
}

// After a scan answer over the library the index was built from, or is being rebuilt
// over, only the answer's files are gone through: those no longer in the library lose
// their scan, those that changed since the scan was asked for are scanned again. Files
// the rebuild has still to make are its steps' to go through, and it drops the scans of
// files outside the library at its end.
std::optional<Task> merge_scanned_files(App& app, std::vector<Path> const& paths)
{
    auto& index = app.todo_index;
    auto const& notebooks = app.library->notebooks;
    bool const rebuilding = indexes::rebuilding_over(index, notebooks);
    if (!rebuilding && !indexes::built_over(index, notebooks))
        return std::nullopt;
    auto const& built = rebuilding ? index.building->made.built : index.built;
    std::vector<library::todos::ScanFile> to_scan;
    for (auto const& path : paths) {
        auto place = built.order.find(path);
        if (place == built.order.end()) {
            if (!rebuilding)
                index.files.erase(path);
            continue;
        }
        auto const& file = *built.walk[place->second];
        auto const* scan = index.scan(path);
        if ((scan && scan->modified == file.modified) || index.scanning.contains(path))
            continue;
        to_scan.push_back({ file.path, file.modified });
    }
    indexes::update_index(index, notebooks, paths);
    if (rebuilding)
        return scan_stale(app, std::move(to_scan));
    return notebook_state_changed(app, std::move(to_scan));
}

}

Task App::rebuild_notebook_state()
{
    if (!library)
        return Task::none();
    indexes::start_rebuild(todo_index, library->notebooks);
    return rebuild_files_due(todo_index);
}

Task opening::rebuild_index_files(App& app, std::uint64_t rebuild)
{
    auto& index = app.todo_index;
    if (!index.building || index.building->number != rebuild)
        return Task::none();
    auto step = indexes::rebuild_step(index, REBUILD_STEP_FILES, indexes::Unlisted::Drop);
    if (!step.done)
        return Task::batch(scan_stale(app, std::move(step.stale)), rebuild_files_due(index));
    indexes::resolve_todo_at_caret(index);
    return notebook_state_changed(app, std::move(step.stale));
}

Task App::update_entries_after_change()
{
    if (!library)
        return Task::none();
    return opening::list_summary_files(*this, file_summaries.start_listing(library->notebooks));
}

Task opening::list_summary_files(App& app, std::uint64_t listing)
{
    auto& summaries = app.file_summaries;
    if (summaries.listing() != listing)
        return Task::none();
    auto before = summaries.size();
    auto step = summaries.list_step(LISTING_STEP_FILES);
    if (summaries.size() < before)
        app.search_snapshot.drop();
    auto next = step.done ? Task::none() : Task::done(Message(msg::NotebookIndexesDue { msg::NotebookIndexesDue::Step::SummaryFiles, listing })).in_background();
    return Task::batch(index_tasks(std::move(step.to_load)), std::move(next));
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
        index.files.insert_or_assign(std::move(path), indexes::FileScan::of(std::move(record)));
    }
    index.scanned_once = true;
    indexes::resolve_todo_at_caret(index);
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
    // Every change of the library lists its files again; of the answer's files, those
    // listed meanwhile with another time are loaded again.
    return Task::batch(std::move(searches), index_tasks(app.file_summaries.request_loads_of(load.requested)));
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
