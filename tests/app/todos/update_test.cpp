// Checking todos from the lists, headless on real files: the index changes at once,
// then the note open in a pane (as an undoable edit) or else the file; a file changed
// since it was read refuses and is read again. The daily reminder's rules and texts.

#include "app/state/app.hpp"
#include "app/base/msg/reminder.hpp"
#include "app/base/msg/todos_scanned.hpp"
#include "app/todos/remind.hpp"
#include "app/todos/update.hpp"
#include "app/base/msg/noop.hpp"
#include "app/base/msg/pane.hpp"
#include "app/todos/list_model.hpp"
#include "app/sidebar/model/tree_model.hpp"
#include "note/message.hpp"
#include "../app_driver.hpp"
#include "support/files.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

namespace {

using app::App;
using app::Path;
using app::PaneAddress;
using app::todos::TodosMessage;
using dates::Date;
using namespace std::chrono;

struct TodosUpdateTest : testing::Test {
    // Declared before `app`, so it is destroyed after it: the app goes before the object that
    // holds its folder.
    test::TempDir dir;
    App app;
    PaneAddress first;
    Path note;

    TodosUpdateTest()
    {
        app.settings.onboarded = true;
        note = dir / "Groceries.md";
        // The call gives the new pane's address and a task. The task is dropped without being run,
        // as the tests need just the window and pane already present in `app`.
        auto [address, open] = app.open_window(app::Pane::new_start({}), app::WindowPlacement::Centred);
        (void)std::move(open);
        first = address;
    }
    // Settles the task and hands back what happened on the way. The `dialogs` count is how a test
    // tells a refusal shown to the user from a change that went through.
    test::Effects run(app::Task task) { return test::settle(app, std::move(task)); }
    // The note's file as it is now, and the index as a scan of `indexed` would fill it.
    void index_note(std::string const& text, std::optional<std::string> indexed = {})
    {
        // The file gets `text` even when `indexed` is given. Passing both therefore makes an index
        // that disagrees with the file, as if the note had changed after the scan.
        test::write_file(note, text);
        // The library lists the note with the time its scan was made for, so the scan stands.
        library::Time const when {};
        std::vector<library::TreeEntry> tree { { library::TreeEntry::File { note, "Groceries", "groceries", when, library::DocumentKind::Note } } };
        // The library has to be in place before the scan is delivered below, because the scan is
        // held against the time listed here for the note.
        app.library = app::indexes::LibraryModel::of({ std::make_shared<library::NotebookIndex const>(library::NotebookIndex { dir.path(), std::move(tree) }) });
        library::todos::NotebookScan scan;
        scan.requested.push_back(note);
        scan.scans.push_back(library::todos::scan_note(note, when, indexed.value_or(text)));
        (void)run(app.update(app::Message(app::msg::TodosScanned { std::make_shared<app::TodoScan>(app::TodoScan { std::move(scan) }) })));
    }
    library::todos::Todo const& indexed(std::size_t i) { return (*app.todo_index.scan(note)->todos)[i]; }
    test::Effects check(std::size_t i, bool checked)
    {
        auto const& t = indexed(i);
        return run(app::todos::update(app, first, TodosMessage { TodosMessage::SetChecked { note, t.mark, t.index, checked } }));
    }
    // Opening must succeed, since the note is dereferenced straight away. Tests keep the returned
    // reference across a check, so what they read afterwards is the document that was open when
    // the check was made.
    note::doc::Doc& open_note()
    {
        (void)run(app.open_path(first, note));
        return *app.pane(first)->note;
    }
};

TEST_F(TodosUpdateTest, ACheckWithoutAnOpenNoteWritesTheFileAndStaysOpenAWhile)
{
    index_note("# Groceries\n\n- [ ] Milk\n- [ ] Bread\n");
    auto effects = check(1, true);
    EXPECT_EQ(test::read_file(note), "# Groceries\n\n- [ ] Milk\n- [x] Bread\n");
    EXPECT_EQ(effects.dialogs, 0u);
    EXPECT_TRUE(indexed(1).checked);
    EXPECT_EQ(app.todo_index.notes_with_todos.front().unchecked, 1u);
    EXPECT_TRUE(app.todo_index.is_open(note, indexed(1).mark, true)) << "just checked: still in the open list";
    ASSERT_EQ(app.todo_index.recently_checked.size(), 1u);
    // The moment is taken from the index's own record, so the test can name exact times after it
    // instead of sleeping.
    auto checked_at = app.todo_index.recently_checked.begin()->second.at;
    app::todos::on_todo_settled(app, note, indexed(1).mark, checked_at + milliseconds(1499));
    EXPECT_TRUE(app.todo_index.is_open(note, indexed(1).mark, true));
    app::todos::on_todo_settled(app, note, indexed(1).mark, checked_at + milliseconds(1500));
    EXPECT_FALSE(app.todo_index.is_open(note, indexed(1).mark, true)) << "settled: Completed";
    EXPECT_TRUE(app.todo_index.is_completed(note, indexed(1).mark, true));

    // Unticked in Completed, it stays there a while too, so the next click on its row
    // is on it again.
    (void)check(1, false);
    EXPECT_EQ(test::read_file(note), "# Groceries\n\n- [ ] Milk\n- [ ] Bread\n");
    EXPECT_FALSE(app.todo_index.is_open(note, indexed(1).mark, false));
    EXPECT_TRUE(app.todo_index.is_completed(note, indexed(1).mark, false));
    (void)check(1, true);
    (void)check(1, false);
    EXPECT_TRUE(app.todo_index.is_completed(note, indexed(1).mark, false)) << "clicked again, still where it was first clicked";
    // Read again, because the time taken earlier belongs to the first check, which has already
    // settled. The wait must be measured from the record these later clicks left.
    auto unchecked_at = app.todo_index.recently_checked.begin()->second.at;
    app::todos::on_todo_settled(app, note, indexed(1).mark, unchecked_at + milliseconds(1500));
    EXPECT_TRUE(app.todo_index.is_open(note, indexed(1).mark, false)) << "settled: open";
    EXPECT_TRUE(app.todo_index.recently_checked.empty());
}

TEST_F(TodosUpdateTest, ANoteOpenInAPaneIsEditedAndTheFileLeftAlone)
{
    std::string const text = "- [ ] Milk\n- [ ] Bread\n";
    index_note(text);
    auto& doc = open_note();
    (void)check(0, true);
    // The tick lives in the document as an unsaved change, so the file must still hold the old
    // text. Writing both would leave the document and its file changed separately.
    EXPECT_EQ(test::read_file(note), text);
    EXPECT_TRUE(doc.has_unsaved_changes());
    EXPECT_TRUE(doc.model.blocks[0]->kind.checked);
    EXPECT_FALSE(doc.model.blocks[1]->kind.checked);
    EXPECT_FALSE(doc.undo_stack.empty()) << "an undoable edit";
}

TEST_F(TodosUpdateTest, AnEditAboveTheTodoInTheOpenNoteDoesNotTickAnotherItem)
{
    // The index was read before a todo was added above Bread in the open note.
    index_note("- [ ] Eggs\n- [ ] Milk\n- [ ] Bread\n", "- [ ] Milk\n- [ ] Bread\n");
    auto& doc = open_note();
    (void)check(1, true);
    ASSERT_EQ(doc.model.blocks.size(), 3u);
    EXPECT_FALSE(doc.model.blocks[0]->kind.checked);
    EXPECT_FALSE(doc.model.blocks[1]->kind.checked);
    EXPECT_TRUE(doc.model.blocks[2]->kind.checked) << "Bread, found by its text";
}

TEST_F(TodosUpdateTest, ANoteShownAsSourceIsChangedInItsFile)
{
    index_note("- [ ] Milk\n");
    auto& doc = open_note();
    // The mode is set by hand, with the same text as the file. The note is still open in a pane,
    // yet the check has to take the route of a closed note and write to disk.
    doc.mode = note::doc::DocMode::source_with("- [ ] Milk\n");
    (void)check(0, true);
    EXPECT_EQ(test::read_file(note), "- [x] Milk\n");
}

TEST_F(TodosUpdateTest, AFileChangedSinceItWasReadRefusesAndIsReadAgain)
{
    index_note("- [ ] Milk\n");
    test::write_file(note, "Milk is gone\n- [x] Tea\n");
    auto effects = check(0, true);
    EXPECT_EQ(effects.dialogs, 1u) << "Could not change the todo";
    EXPECT_EQ(test::read_file(note), "Milk is gone\n- [x] Tea\n");
    // Stops the test here if the note has no scan, since indexed() dereferences it. The new scan
    // comes from the refused check itself: its task has been settled, and no other message was
    // sent.
    ASSERT_NE(app.todo_index.scan(note), nullptr);
    EXPECT_EQ(indexed(0).text, "Tea") << "the index shows the file as it is";
}

TEST_F(TodosUpdateTest, OpenNotePutsTheCaretAtTheTodoAndAHeaderClearsThePendingOne)
{
    index_note("# List\n\n- [ ] Milk\n- [ ] Bread\n");
    (void)run(app::todos::update(app, first, TodosMessage { TodosMessage::OpenNote { note, 1 } }));
    auto const& doc = *app.pane(first)->note;
    auto& view = app.pane(first)->note.view();
    EXPECT_FALSE(app.pending_work.todo);
    auto caret = view.selection.caret;
    ASSERT_LT(caret.block, doc.model.blocks.size());
    EXPECT_EQ(doc.model.blocks[caret.block]->text, "Bread");
    // The caret goes to the end of the item's text, and "Bread" has five letters.
    EXPECT_EQ(caret.offset, 5u);

    app.pending_work.todo = app::PendingWork::Todo { note, first, 0 };
    (void)run(app::todos::update(app, first, TodosMessage { TodosMessage::OpenNote { note, std::nullopt } }));
    EXPECT_FALSE(app.pending_work.todo);
}

TEST_F(TodosUpdateTest, TheTodoBeingWrittenStaysOutOfTheListsWhileTheCaretIsInIt)
{
    // The second item was empty when the caret entered it; the scan read it while typed.
    index_note("- [ ] Milk\n- [ ] \n", "- [ ] Milk\n- [ ] Alpha ta\n");
    (void)open_note();
    // Goes through app.update, as a message addressed to the pane, and not straight to the note,
    // so the app's own handling of pane messages takes part in what the lists show.
    auto to_note = [&](note::NoteMessage message) { (void)run(app.update(app::Message(app::msg::Pane { first, {}, std::make_shared<note::NoteMessage>(std::move(message)) }))); };
    auto caret_in = [&](std::uint64_t block) {
        auto select = note::NoteMessage::of(note::NoteMessage::Tag::Select);
        select.selection = note::doc::DocSelection::at({ block, 0 });
        to_note(std::move(select));
    };
    to_note(note::NoteMessage { .tag = note::NoteMessage::Tag::FocusChanged, .focused = true });
    // A copy on purpose: its mark is used after further messages, which could replace the scan a
    // reference would point into.
    auto const typed = indexed(1);
    caret_in(1);
    EXPECT_FALSE(app.todo_index.is_open(note, typed.mark, false)) << "held out while written";
    EXPECT_TRUE(app.todo_index.is_open(note, indexed(0).mark, false));
    caret_in(0);
    EXPECT_TRUE(app.todo_index.is_open(note, typed.mark, false)) << "listed once the caret left it";
}

TEST_F(TodosUpdateTest, ShowTodosReplacesTheChooserAndKeepsThePanesFilters)
{
    // Set before the view is shown, so the checks below tell whether switching views leaves the
    // pane's filter alone.
    app.pane(first)->todos_filter = "#work";
    (void)run(app::todos::update(app, first, TodosMessage { TodosMessage::ShowTodos {} }));
    auto& pane = *app.pane(first);
    ASSERT_TRUE(pane.view);
    EXPECT_EQ(pane.view->kind, app::PaneView::Kind::Todos);
    EXPECT_EQ(pane.title(app.settings), "Todos");
    EXPECT_EQ(pane.todos_filter, "#work");
    (void)run(app::todos::update(app, first, TodosMessage { TodosMessage::ShowTag { "proj/a" } }));
    // The two escapes are Unicode's first strong isolate and pop directional isolate. They keep a
    // tag written right to left from reordering the text around it, and they are part of the title
    // that is compared.
    EXPECT_EQ(pane.title(app.settings), "#\u2068proj/a\u2069");
    (void)run(app::todos::update(app, first, TodosMessage { TodosMessage::TagChipPressed { "home" } }));
    EXPECT_EQ(pane.todos_tag, "home");
    // Messages for a pane that is gone change nothing.
    PaneAddress gone = first;
    // The window and tab stay valid and the pane id alone is wrong, so the update has to cope with
    // a failed pane lookup, and must not fall back to another pane of that window.
    gone.pane = kit::core::PaneId { 999 };
    (void)run(app::todos::update(app, gone, TodosMessage { TodosMessage::FilterChanged { "x" } }));
    EXPECT_EQ(pane.todos_filter, "#work");
}

TEST_F(TodosUpdateTest, TheListsAreKeptUntilTheIndexOrThePanesFiltersChange)
{
    index_note("# Groceries\n\n- [ ] Milk\n- [ ] Bread\n");
    (void)run(app::todos::update(app, first, TodosMessage { TodosMessage::ShowTodos {} }));
    auto noop = [&] { (void)run(app.update(app::Message(app::msg::Noop {}))); };
    noop();
    auto listed = [&] {
        std::vector<std::string> texts;
        for (auto const& group : app.pane(first)->todos_list->open)
            for (auto const* todo : group.todos)
                texts.push_back(todo->text);
        return texts;
    };
    ASSERT_TRUE(app.pane(first)->todos_list);
    EXPECT_EQ(listed(), (std::vector<std::string> { "Milk", "Bread" }));
    auto const kept = app.pane(first)->todos_list;
    noop();
    EXPECT_EQ(app.pane(first)->todos_list, kept) << "nothing it shows changed";

    (void)run(app::todos::update(app, first, TodosMessage { TodosMessage::FilterChanged { "milk" } }));
    noop();
    EXPECT_EQ(listed(), std::vector<std::string> { "Milk" });
    (void)run(app::todos::update(app, first, TodosMessage { TodosMessage::FilterChanged { "" } }));
    noop();
    // Taken anew after the filter is cleared, so that the check on the next line is the one change
    // between these lists and those compared with them.
    auto const unfiltered = app.pane(first)->todos_list;
    (void)check(0, true);
    noop();
    EXPECT_NE(app.pane(first)->todos_list, unfiltered) << "the index changed";
    EXPECT_EQ(listed(), (std::vector<std::string> { "Milk", "Bread" })) << "just checked: still open";

    app.pane(first)->view.reset();
    noop();
    EXPECT_FALSE(app.pane(first)->todos_list) << "no Todos view, no lists";
}

TEST_F(TodosUpdateTest, TheSidebarsRowsShowAnUncheckedTodoAndAreKeptOverAnUnrelatedMessage)
{
    index_note("# Groceries\n\n- [x] Milk\n- [ ] Bread\n");
    auto noop = [&] { (void)run(app.update(app::Message(app::msg::Noop {}))); };
    noop();
    auto const& window = app.windows.at(first.window);
    auto todo_rows = [&] {
        std::vector<std::string> texts;
        for (auto const* row : window.sidebar_rows->top)
            if (row->kind == app::sidebar::TreeRow::Kind::Todo)
                texts.push_back(row->todo->text);
        return texts;
    };
    ASSERT_TRUE(window.sidebar_rows);
    EXPECT_EQ(todo_rows(), std::vector<std::string> { "Bread" });
    auto const kept = window.sidebar_rows;
    noop();
    EXPECT_EQ(window.sidebar_rows, kept) << "nothing it lists changed";
    // Checked long ago, so no list of recent checks changes: only the note's todos do.
    (void)check(0, false);
    noop();
    // Milk returns at its place in the note, above Bread, and not behind the row that was already
    // there.
    EXPECT_EQ(todo_rows(), (std::vector<std::string> { "Milk", "Bread" }));
}

TEST_F(TodosUpdateTest, FoldTogglesAnimateTheSidebarSectionsButNotCompleted)
{
    auto& folds = app.window(first.window)->sidebar.folds;
    (void)run(app::todos::update(app, first, TodosMessage { TodosMessage::ToggleCompleted {} }));
    EXPECT_TRUE(app.settings.completed_folded);
    EXPECT_TRUE(folds.empty());
    (void)run(app::todos::update(app, first, TodosMessage { TodosMessage::ToggleTodosSection {} }));
    EXPECT_TRUE(app.settings.todos_folded);
    EXPECT_EQ(folds.size(), 1u);
    (void)run(app::todos::update(app, PaneAddress { kit::core::WindowId { 77 }, first.tab, first.pane }, TodosMessage { TodosMessage::ToggleTagsSection {} }));
    EXPECT_TRUE(app.settings.tags_folded) << "a window that is gone still flips the flag";
}

// ---- The daily reminder ----

library::todos::Todo due_todo(std::string text, Date due, bool checked = false)
{
    // Mark, index and the lower-case text keep their defaults, since the reminder tests go by
    // text, due date and checked state.
    library::todos::Todo t;
    t.text = std::move(text);
    t.due = due;
    t.checked = checked;
    return t;
}

constexpr Date MARCH_5 { year(2026), March, day(5) };

TEST(TodosReminder, TextsByHowManyAreDueAndHowManyOverdue)
{
    std::vector<library::todos::Todo> todos {
        due_todo("A", { year(2026), March, day(3) }), due_todo("B", MARCH_5), due_todo("C", { year(2026), March, day(4) }),
        due_todo("D", MARCH_5), due_todo("E", MARCH_5),
    };
    auto pick = [&](std::vector<std::size_t> which) {
        std::vector<library::todos::Todo const*> out;
        for (auto i : which)
            out.push_back(&todos[i]);
        return out;
    };
    struct Case {
        std::vector<std::size_t> due;
        app::todos::Reminder expected;
    };
    // In the last case A is due on March 3 and C on March 4, so two of the five are overdue, and
    // B, D and E are due today. Three are named, which leaves 5 - 3 = 2 for "and 2 more".
    std::vector<Case> const cases {
        { { 0 }, { "Overdue since March 3", "A" } },
        { { 1 }, { "Due today", "B" } },
        { { 1, 3 }, { "2 todos due today", "B, D" } },
        { { 0, 2, 1, 3, 4 }, { "5 todos due, 2 overdue", "A, C, B and 2 more" } },
    };
    for (auto const& c : cases)
        EXPECT_EQ(app::todos::reminder_text(pick(c.due), MARCH_5), c.expected);
}

TEST(TodosReminder, DueTodosAreUncheckedOnOrBeforeTodayEarliestFirst)
{
    app::indexes::TodoIndex index;
    library::todos::Todo undated;
    undated.text = "undated";
    auto todos = std::make_shared<std::vector<library::todos::Todo> const>(std::vector<library::todos::Todo> {
        due_todo("today", MARCH_5), due_todo("checked", { year(2026), March, day(1) }, true), due_todo("tomorrow", { year(2026), March, day(6) }),
        due_todo("old", { year(2026), March, day(2) }), undated });
    index.notes_with_todos.push_back(app::indexes::NoteTodos { "/n.md", "n", todos, nullptr, 4 });
    std::vector<std::string> texts;
    for (auto const* t : app::todos::due_todos(index, MARCH_5))
        texts.push_back(t->text);
    EXPECT_EQ(texts, (std::vector<std::string> { "old", "today" }));
}

// The reminder the desktop is asked to show, as the answer it ends in when told.
std::optional<app::msg::ReminderAnswered> asked(app::Task task, bool shown)
{
    // The task is taken apart into its single actions and not run, so no real notification is
    // shown.
    test::TaskProbe probe(std::move(task));
    for (auto const& leaf : probe.leaves()) {
        if (!std::holds_alternative<kit::core::task::MainThread>(*leaf.action))
            continue;
        // Feeds `shown` in as the action's result, as though the desktop had replied, and collects
        // the message the task makes of it. There may be none, or one of another type, hence the
        // two checks that follow.
        auto message = test::delivered(leaf, kit::core::AnyMessage(shown));
        if (auto const* answer = message ? message->get_if<app::msg::ReminderAnswered>() : nullptr)
            return *answer;
    }
    // Nothing here means the task held no request to the desktop, which is how the tests recognise
    // a reminder that was held back.
    return std::nullopt;
}

TEST(TodosReminder, OncePerDayFromNineUnlessTurnedOff)
{
    App app;
    auto todos = std::make_shared<std::vector<library::todos::Todo> const>(std::vector<library::todos::Todo> { due_todo("Pay", MARCH_5) });
    app.todo_index.notes_with_todos.push_back(app::indexes::NoteTodos { "/n.md", "n", todos, nullptr, 1 });
    EXPECT_TRUE(test::TaskProbe(app::todos::remind_due_todos_at(app, { MARCH_5, 10 })).is_empty()) << "nothing before the first scan";
    app.todo_index.scanned_once = true;
    auto [address, open] = app.open_window(app::Pane::new_start({}), app::WindowPlacement::Centred);
    (void)std::move(open);

    EXPECT_FALSE(asked(app::todos::remind_due_todos_at(app, { MARCH_5, 8 }), true)) << "08:59 waits";
    EXPECT_EQ(app.reminders.told_due, 1u);
    auto answer = asked(app::todos::remind_due_todos_at(app, { MARCH_5, 9 }), true);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->title, "Due today");
    EXPECT_EQ(answer->body, "Pay");
    // Asking records nothing. The day is written down when reminder_answered is given the reply,
    // so a reminder that never appeared does not cost the day.
    EXPECT_EQ(app.settings.reminded_on, std::nullopt) << "not used up before it was shown";
    EXPECT_FALSE(asked(app::todos::remind_due_todos_at(app, { MARCH_5, 9 }), true)) << "one at a time while the desktop answers";
    (void)app::todos::reminder_answered(app, *answer);
    EXPECT_EQ(app.settings.reminded_on, "2026-03-05");
    EXPECT_TRUE(test::TaskProbe(app::todos::remind_due_todos_at(app, { MARCH_5, 15 })).is_empty()) << "once a day";

    app.settings.reminders_off = true;
    (void)app::todos::remind_due_todos_at(app, { { year(2026), March, day(6) }, 10 });
    EXPECT_EQ(app.reminders.told_due, 0u);
    EXPECT_EQ(app.settings.reminded_on, "2026-03-05");
}

// Whatever the desktop answers, the day is used up only once the reminder was shown:
// by a notification service, else in the window brought forward; with no window at
// all it is asked again on the next tick. A click on it, on the desktop or in the
// window, brings that window forward with the Todos view.
TEST(TodosReminder, TheDayIsUsedUpOnlyOnceTheReminderWasShown)
{
    // `shown` is the desktop's reply and `with_window` the starting state. The other two are
    // expectations: whether the day counts as used up, and whether the reminder appears inside the
    // window instead.
    struct Case {
        char const* name;
        bool shown;
        bool with_window;
        bool recorded;
        bool notice;
    };
    std::vector<Case> const cases {
        { "the service showed it", true, true, true, false },
        { "no service answered", false, true, true, true },
        { "no service and no window", false, false, false, false },
    };
    for (auto const& c : cases) {
        App app;
        auto todos = std::make_shared<std::vector<library::todos::Todo> const>(std::vector<library::todos::Todo> { due_todo("Pay", MARCH_5) });
        app.todo_index.notes_with_todos.push_back(app::indexes::NoteTodos { "/n.md", "n", todos, nullptr, 1 });
        app.todo_index.scanned_once = true;
        std::optional<PaneAddress> address;
        if (c.with_window) {
            auto [opened, open] = app.open_window(app::Pane::new_start({}), app::WindowPlacement::Centred);
            (void)std::move(open);
            address = opened;
        }
        auto answer = asked(app::todos::remind_due_todos_at(app, { MARCH_5, 10 }), c.shown);
        ASSERT_TRUE(answer) << c.name;
        (void)app::todos::reminder_answered(app, *answer);
        EXPECT_EQ(app.settings.reminded_on == "2026-03-05", c.recorded) << c.name;
        // An assertion, because the notice is dereferenced further down when one is expected.
        ASSERT_EQ(app.reminders.notice.has_value(), c.notice) << c.name;
        // An hour later on the same day a used-up day gives no request, while the case with
        // neither service nor window must ask again.
        EXPECT_EQ(asked(app::todos::remind_due_todos_at(app, { MARCH_5, 11 }), true).has_value(), !c.recorded) << c.name << ": asked again";
        if (!address)
            continue;
        if (c.notice) {
            EXPECT_EQ(app.reminders.notice->title, "Due today") << c.name;
            EXPECT_EQ(app.reminders.notice_window, address->window) << c.name;
        }
        // Run for the case with a desktop notification as well as the one with a notice in the
        // window, so a click has to work with no notice present. The task is inspected, not run,
        // but the notice and the pane's view have changed as soon as the call returns.
        test::TaskProbe clicked(app::todos::reminder_clicked(app));
        EXPECT_EQ(clicked.count<kit::core::task::window::RestoreAndRaise>(), 1u) << c.name;
        EXPECT_FALSE(app.reminders.notice) << c.name;
        auto const* pane = app.pane(*address);
        ASSERT_TRUE(pane && pane->view) << c.name;
        EXPECT_EQ(pane->view->kind, app::PaneView::Kind::Todos) << c.name;
    }
}

}
