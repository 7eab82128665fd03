#include "app/todos/update.hpp"

#include "app/state/app.hpp"
#include "app/state/handlers.hpp"
#include "app/base/msg/checked_todo_expired.hpp"
#include "app/base/msg/todo_changed.hpp"
#include "app/todos/list_model.hpp"
#include "app/todos/remind.hpp"
#include "app/todos/tagged.hpp"
#include "app/document/maps.hpp"
#include "app/base/report_error.hpp"
#include "base/paths.hpp"
#include "library/file_job.hpp"
#include "library/todos.hpp"
#include "storage/storage.hpp"
#include "ui/clock.hpp"

#include <algorithm>

namespace app::todos {

namespace {

using Clock = std::chrono::steady_clock;
using library::todos::Todo;

// Step 2 of a check: the index shows the new state at once, in a copy of the note's
// list so views still holding the old one are not changed under them.
void check_in_index(indexes::TodoIndex& index, Path const& path, std::size_t mark, bool checked)
{
    auto scan = index.files.find(path);
    if (scan == index.files.end())
        return;
    auto const& todos = *scan->second.todos;
    auto found = std::find_if(todos.begin(), todos.end(), [&](Todo const& t) { return t.mark == mark; });
    if (found == todos.end())
        return;
    auto copy = std::make_shared<std::vector<Todo>>(todos);
    (*copy)[static_cast<std::size_t>(found - todos.begin())].checked = checked;
    scan->second.todos = copy;
    indexes::scan_changed(index, path);
    ++index.revision;
    // These entries hold their own list pointer and open count, which due_todos and the panes
    // read, so both have to follow the scan.
    for (auto& note : index.notes_with_todos) {
        if (!base::paths::same(note.path, path))
            continue;
        note.unchecked = static_cast<std::size_t>(std::count_if(copy->begin(), copy->end(), [](Todo const& t) { return !t.checked; }));
        note.todos = copy;
    }
}

// Step 5: the first open note of the path that takes the check, panes before kept notes.
bool check_in_open_note(App& app, Path const& path, std::size_t index, std::string const& text, bool checked)
{
    // Stays false as long as no note accepts the check. The search then goes on to the next note
    // of the path, and a final false makes the caller change the file instead.
    bool handled = false;
    auto try_note = [&](note::doc::Doc& note, note::doc::DocView& view) {
        if (handled || !base::paths::same(note.path, path))
            return;
        // The item is looked up by ordinal and text rather than by mark offset, which unsaved
        // edits may have shifted.
        handled = library::todos::set_checked_in_doc(note.model.blocks, note.mode.is_source(), index, text, checked,
            [&](std::size_t block) { note.toggle_todo_at(view, block); });
    };
    // Only a pane of that note acts on it: the others follow the change.
    app.for_each_pane([&](PaneAddress, Pane& pane) {
        if (!handled && pane.note && base::paths::same(pane.note->path, path))
            try_note(*pane.note, pane.note.view());
    });
    // Kept notes have no pane and so no view of their own; this blank one stands in for the toggle
    // call.
    note::doc::DocView unshown;
    for (auto& note : app.saving.kept_notes)
        try_note(note, unshown);
    return handled;
}

// Each click queues its own message, and on_todo_settled decides whether it still applies.
Task settle_task(Path path, std::size_t mark)
{
    return ui::clock::delayed(SETTLE_TIME, Message(msg::CheckedTodoExpired { mark, std::move(path) }));
}

Task file_task(Path path, std::size_t mark, bool checked)
{
    return Task(storage::toggle_todo(std::move(path), mark, checked).map([](storage::TodoToggled toggled) {
        FileResult<std::monostate> result = std::monostate {};
        if (toggled.outcome.has_error()) {
            auto const& error = toggled.outcome.error();
            // The error may be empty, in which case a general one without text takes its place.
            // The path is copied here and may be moved only afterwards, in the return below.
            result = base::Err { library::access_error(error ? *error : base::IoError::other(""), toggled.path) };
        }
        return Message(msg::TodoChanged { std::move(result), std::move(toggled.path) });
    }));
}

Task set_checked(App& app, TodosMessage::SetChecked const& m)
{
    auto& index = app.todo_index;
    // A todo clicked again within the settle time stays where it was first clicked: a
    // ticked one among the open todos, an unticked one in Completed.
    indexes::TodoKey key { m.note, m.mark };
    auto recent = index.recently_checked.try_emplace(key, indexes::TodoIndex::RecentCheck { Clock::now(), m.checked }).first;
    recent->second.at = Clock::now();
    // The text finds the item in an open note whose unsaved edits moved it.
    std::string text;
    if (auto const* scan = index.scan(m.note)) {
        for (auto const& todo : *scan->todos)
            if (todo.mark == m.mark)
                text = todo.text;
    }
    check_in_index(index, m.note, m.mark, m.checked);
    std::vector<Task> tasks;
    // Has to come after check_in_index, because the due count is taken from the index and should
    // already reflect this click.
    tasks.push_back(remind_due_todos(app));
    tasks.push_back(settle_task(m.note, m.mark));
    // The file is written directly only when no open or kept note took the check; otherwise the
    // change lives in that note's document.
    if (!check_in_open_note(app, m.note, m.index, text, m.checked))
        tasks.push_back(file_task(m.note, m.mark, m.checked));
    return Task::batch(std::move(tasks));
}

// Shows a view in the pane in place of what it showed; the pane's map stops renaming.
Pane* show_view(App& app, PaneAddress address, PaneView view)
{
    auto* pane = app.pane(address);
    if (!pane)
        return nullptr;
    pane->map.commit_rename();
    pane->new_pane = false;
    pane->view = std::move(view);
    return pane;
}

// The flag is a reference into the settings, so flipping it is what save_settings stores. Only the
// addressed window's sidebar starts a fold, towards 0 when closing and 1 when opening.
Task toggle_section(App& app, PaneAddress address, bool& folded, sidebar::FoldKey key)
{
    folded = !folded;
    if (auto* window = app.window(address.window))
        window->sidebar.start_fold(std::move(key), folded ? 0.0f : 1.0f, Clock::now());
    return app.save_settings();
}

}

Task update(App& app, PaneAddress address, TodosMessage message)
{
    return std::visit(
        [&](auto& m) -> Task {
            using M = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<M, TodosMessage::SetChecked>) {
                return set_checked(app, m);
            } else if constexpr (std::is_same_v<M, TodosMessage::OpenNote>) {
                if (m.index)
                    app.pending_work.todo = PendingWork::Todo { m.note, address, *m.index };
                else
                    app.pending_work.todo.reset();
                return app.open_path(address, m.note);
            } else if constexpr (std::is_same_v<M, TodosMessage::ShowTodos>) {
                show_view(app, address, PaneView { PaneView::Kind::Todos });
                return Task::none();
            } else if constexpr (std::is_same_v<M, TodosMessage::ShowTag>) {
                PaneView view { PaneView::Kind::Tag };
                view.tag = m.tag;
                // The lines are gathered once, when the view is opened, and stored in it.
                view.files = tagged_files(app, m.tag);
                show_view(app, address, std::move(view));
                return Task::none();
            } else if constexpr (std::is_same_v<M, TodosMessage::ToggleTodosSection>) {
                return toggle_section(app, address, app.settings.todos_folded, sidebar::FoldKey::todos());
            } else if constexpr (std::is_same_v<M, TodosMessage::ToggleTagsSection>) {
                return toggle_section(app, address, app.settings.tags_folded, sidebar::FoldKey::tags());
            } else if constexpr (std::is_same_v<M, TodosMessage::ToggleCompleted>) {
                app.settings.completed_folded = !app.settings.completed_folded;
                return app.save_settings();
            } else if constexpr (std::is_same_v<M, TodosMessage::FilterChanged>) {
                // The pane may no longer exist, and then the new filter text is simply dropped.
                if (auto* pane = app.pane(address))
                    pane->todos_filter = m.text;
                return Task::none();
            } else if constexpr (std::is_same_v<M, TodosMessage::TagChipPressed>) {
                if (auto* pane = app.pane(address))
                    pane->todos_tag = m.tag;
                return Task::none();
            } else if constexpr (std::is_same_v<M, TodosMessage::NoteFilterChanged>) {
                if (auto* pane = app.pane(address))
                    pane->todos_note = m.note;
                return Task::none();
            } else {
                // A message type added to the variant without a branch above stops the build here
                // instead of being handled as OpenLocation.
                static_assert(std::is_same_v<M, TodosMessage::OpenLocation>);
                app.pending_work.todo.reset();
                // Without a tagged line this stays default-constructed and names no range in the
                // note.
                library::search::HitLocation place;
                if (m.place)
                    place = library::search::NoteRange { m.place->line, m.place->start, m.place->end, m.place->tag };
                return document::open_at(app, address, m.note, library::DocumentKind::Note, std::move(place));
            }
        },
        message.value);
}

Task on_todo_changed(App& app, Path const& path, FileResult<std::monostate> const& result)
{
    // Nothing to do on success, as set_checked has already put the new state in the index.
    if (!result.has_error())
        return Task::none();
    // The file is read again, so the index shows it as it is and the optimistic check
    // is undone.
    app.todo_index.files.erase(path);
    auto rescan = app.rebuild_notebook_state();
    indexes::resolve_todo_at_caret(app.todo_index);
    // The system's own sentence: the note was not read as a map.
    auto const& io = result.error().io_error();
    // Errors that carry no system error fall back to their own message.
    auto text = io ? io->text : result.error().message();
    return Task::batch(std::move(rescan), report_error("Could not change the todo", text, path));
}

void on_todo_settled(App& app, Path const& path, std::size_t mark, Clock::time_point now)
{
    auto& checked = app.todo_index.recently_checked;
    auto it = checked.find(indexes::TodoKey { path, mark });
    // A later click renews the time, so the message of the earlier one must not remove the entry.
    // With clicks at 0 s and 1 s, the first message finds the entry about a second short of the
    // settle time, and the second one erases it.
    if (it != checked.end() && now - it->second.at >= SETTLE_TIME)
        checked.erase(it);
}

void refresh_lists(App& app)
{
    app.for_each_pane([&](PaneAddress, Pane& pane) {
        if (pane.view && pane.view->kind == PaneView::Kind::Todos)
            refresh(pane.todos_list, app.todo_index, app.settings.notebooks, { pane.todos_filter, pane.todos_tag, pane.todos_note });
        else
            pane.todos_list.reset();
    });
}

}

namespace app {

Task handle(App& app, msg::TodoChanged&& m)
{
    return todos::on_todo_changed(app, m.path, m.result);
}

Task handle(App& app, msg::CheckedTodoExpired&& m)
{
    todos::on_todo_settled(app, m.path, m.key, std::chrono::steady_clock::now());
    return Task::none();
}

}
