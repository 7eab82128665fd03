// Opening, saving and keeping documents driven headless: the save paths to their
// messages and files, and the answers of the save questions.

#include "app/state/app.hpp"
#include "app/command/handlers.hpp"
#include "app/command/run.hpp"
#include "app/document/document.hpp"
#include "app/base/msg/conflict_copy_failed.hpp"
#include "app/base/msg/close_map_answered.hpp"
#include "app/base/msg/close_tab_requested.hpp"
#include "app/base/msg/existence_checked.hpp"
#include "app/base/msg/file_renamed.hpp"
#include "app/base/msg/lose_work_answered.hpp"
#include "app/base/msg/command.hpp"
#include "app/base/msg/close_note_answered.hpp"
#include "app/base/msg/note_created.hpp"
#include "app/base/msg/note_loaded_for_new_window.hpp"
#include "app/base/msg/note_opened.hpp"
#include "app/base/msg/note_reread.hpp"
#include "app/base/msg/note_reverted.hpp"
#include "app/base/msg/note_save_as_chosen.hpp"
#include "app/base/msg/quick_note_created.hpp"
#include "app/base/msg/untitled_note_created.hpp"
#include "app/base/msg/window_close_requested.hpp"
#include "app/base/msg/window_closed.hpp"
#include "app/sidebar/model/message.hpp"
#include "app/split/split.hpp"
#include "app/unsaved/model/unsaved.hpp"
#include "app/unsaved/store.hpp"
#include "app/document/open.hpp"
#include "app/dispatch/sidebar.hpp"
#include "app/document/keep.hpp"
#include "app/document/close.hpp"
#include "app/opening/opening.hpp"
#include "app/command_palette/update.hpp"
#include "app/base/msg/pane.hpp"
#include "note/message.hpp"
#include "note/edit/action.hpp"
#include "../app_driver.hpp"
#include "library/new_files.hpp"
#include "mindmap/editor/message.hpp"
#include "mindmap/file.hpp"
#include "mindmap/writer.hpp"
#include "note/board/edits.hpp"
#include "../../support/file_limit.hpp"
#include "../../support/work.hpp"
#include "../../support/files.hpp"
#include "../../support/local_data_dir.hpp"
#include "../../support/temp_dir.hpp"

#include "note/doc/replace.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using app::App;
using app::PaneAddress;
using mindmap::editor::MapMessage;

struct DocumentFixture : testing::Test {
    test::TempDir dir;
    App app;
    PaneAddress first;

    DocumentFixture()
    {
        app.settings.onboarded = true;
        app.unsaved_file = dir / "unsaved.json";
        auto [address, open] = app.open_window(app::Pane::new_start({}), app::WindowPlacement::Centred);
        (void)std::move(open);
        first = address;
    }
    app::Path write_map(char const* name, char const* topic)
    {
        auto path = dir / name;
        test::write_file(path, mindmap::serialize_map(mindmap::Map::from_main_topic(topic)));
        return path;
    }
    test::Effects run(app::Task task) { return test::settle(app, std::move(task)); }
    // What operations that return nothing started, as the update would send it out.
    void run_side_tasks() { (void)run(app::Task::batch(std::exchange(app.side_tasks, {}))); }
    // A note read as "# Trip" with the text typed after its title.
    static note::doc::Doc edited_trip(app::Path path, std::string text)
    {
        auto note = note::doc::Doc::create({ std::move(path), "# Trip\n", std::nullopt });
        note::doc::DocView view;
        auto before = note.begin_edit(view);
        note.set_selection(view, note::doc::DocSelection::at({ 0, 4 }));
        (void)note.type_over_selection(view, text, {});
        (void)note.finish_edit(before);
        return note;
    }
    app::Pane& pane() { return *app.pane(first); }
    // Typed at the end of the note's last block through the pane, as keys are.
    void type_in(PaneAddress address, char const* text)
    {
        auto& shown = app.pane(address)->note;
        auto const last = shown->model.blocks.size() - 1;
        shown->set_selection(shown.view(), note::doc::DocSelection::at({ last, shown->model.blocks[last]->text.size() }));
        (void)test::send(app, app::msg::Pane { address, {}, std::make_shared<note::NoteMessage>(note::NoteMessage::of_edit(note::edit::EditAction::insert(text))) });
    }
    // A window again after the last one closed, as the next start has.
    void reopen_after_exit()
    {
        if (!app.windows.empty())
            return;
        // As the next start would: nothing is closing or remembered.
        app.quitting = false;
        app.saving.window_documents.clear();
        auto [address, open] = app.open_window(app::Pane::new_start({}), app::WindowPlacement::Centred);
        (void)std::move(open);
        first = address;
    }
    test::Effects window_close() { return test::send(app, app::msg::WindowCloseRequested { first.window }); }
    // Adds a child named `text` to the focused node, as Tab and typing would.
    void add_child(std::string text)
    {
        // The map shows, not the start page's chooser, which takes no input.
        pane().chooser.reset();
        (void)run(app.apply_map_message(first, MapMessage { MapMessage::Command { ::command::Command::of(::command::Kind::AddChild) } }));
        (void)run(app.apply_map_message(first, MapMessage { MapMessage::RenameText { std::move(text) } }));
        (void)run(app.apply_map_message(first, MapMessage { MapMessage::CommitRename {} }));
    }
    std::string topics_on_disk(app::Path const& path)
    {
        auto map = mindmap::read_map(test::read_file(path));
        return map ? mindmap::serialize_map(map.value()) : "unreadable";
    }
};

TEST_F(DocumentFixture, MapSavePathsEndInTheirMessagesAndFiles)
{
    struct Case {
        char const* name;
        std::function<void(app::Path const&)> meddle;
        bool saved;
        char const* notice;
    };
    std::vector<Case> const cases {
        { "clean", [](app::Path const&) {}, true, nullptr },
        { "changed on disk", [](app::Path const& p) { test::write_file(p, mindmap::serialize_map(mindmap::Map::from_main_topic("Elsewhere"))); }, true,
            "\u201cchanged on disk\u201d was changed elsewhere, so your changes were saved to \u201cchanged on disk 2\u201d beside it" },
        { "a folder in the way", [](app::Path const& p) {
             std::filesystem::remove(p);
             std::filesystem::create_directory(p);
         }, false, nullptr },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto path = write_map((std::string(c.name) + ".tovra").c_str(), "Plans");
        (void)run(app.open_path(first, path));
        ASSERT_EQ(pane().map.path, path);
        add_child("Ideas");
        EXPECT_TRUE(pane().map.has_unsaved_changes());
        c.meddle(path);
        auto effects = run(app::command::save(app, first, app::command::SaveMode::Save));
        EXPECT_EQ(effects.dialogs, 0u) << "a pane shows its own save problems";
        EXPECT_FALSE(pane().map.saving);
        EXPECT_EQ(!pane().map.has_unsaved_changes(), c.saved);
        if (c.notice) {
            EXPECT_EQ(pane().map.notice, std::optional<std::string>(c.notice));
        }
        if (c.saved)
            EXPECT_EQ(topics_on_disk(*pane().map.path), mindmap::serialize_map(pane().map.map));
        else
            EXPECT_TRUE(pane().map.notice && !pane().map.notice->empty());
        pane().map.notice.reset();
        app::document::reset_pane(app, first);
        app.saving.kept_maps.clear();
    }
}

TEST_F(DocumentFixture, AFailedSaveOfAKeptMapIsReportedAndStaysKept)
{
    auto path = write_map("plans.tovra", "Plans");
    (void)run(app.open_path(first, path));
    add_child("Ideas");
    auto request = pane().map.save_request(mindmap::editor::SaveMode::Save, false);
    auto const document = request.document_id;
    app::document::reset_pane(app, first);
    ASSERT_EQ(app.saving.kept_maps.size(), 1u);
    auto effects = run(app::document::save_map_result(app, document, mindmap::MapFileError::invalid(std::string("disk full"))));
    EXPECT_EQ(effects.dialogs, 1u);
    EXPECT_EQ(app.saving.kept_maps.size(), 1u);
    // A save that went through takes it off the list.
    auto saved = run(app::document::save_map_as(std::move(request), std::nullopt));
    EXPECT_EQ(saved.dialogs, 0u);
    EXPECT_TRUE(app.saving.kept_maps.empty());
    // An answer for a document nobody holds does nothing.
    EXPECT_EQ(run(app::document::save_map_result(app, 999999, std::monostate {})).dialogs, 0u);
}

TEST_F(DocumentFixture, NoteSavesMergeAndShowInEveryPaneOfTheNote)
{
    auto path = dir / "trip.md";
    test::write_file(path, "# Trip\n\nday one\n");
    (void)run(app.open_path(first, path));
    ASSERT_TRUE(pane().note);
    // The note shown in another window too.
    auto [second, open] = app.open_window(app::Pane::blank(), app::WindowPlacement::System);
    (void)std::move(open);
    (void)run(app.open_path(second, path));
    // Edited in the first pane; changed on disk meanwhile in another line.
    auto& note = *pane().note;
    auto& view = pane().note.view();
    auto before = note.begin_edit(view);
    note.set_selection(view, note::doc::DocSelection::at({ 0, 4 }));
    (void)note.type_over_selection(view, " plans", {});
    (void)note.finish_edit(before);
    test::write_file(path, "# Trip\n\nday one\n\nday two\n");
    auto effects = run(app::command::save(app, first, app::command::SaveMode::Save));
    EXPECT_EQ(effects.dialogs, 0u);
    EXPECT_EQ(test::read_file(path), "# Trip plans\n\nday one\n\nday two\n");
    EXPECT_FALSE(pane().note->has_unsaved_changes());
    // The other pane shows the one note, merged and saved.
    EXPECT_EQ(app.pane(second)->note->current_text(), "# Trip plans\n\nday one\n\nday two\n");
    EXPECT_FALSE(app.pane(second)->shown_document_unsaved());
}

// A note is one document wherever it is asked for: every road to a note another pane
// shows gives the new place that pane's document, with the text typed there, and makes
// no second copy; a later start brings the pane that shows it forward instead. What is
// typed then in the place asked for shows with the unsaved dot in every place, one save
// there writes it for all, and closing every window keeps the one note once, beside no
// numbered copy.
TEST_F(DocumentFixture, ANoteAskedForAgainIsSharedWithThePaneThatShowsIt)
{
    auto const path = dir / "Trip.md";
    test::write_file(path, "# Trip\n");
    struct Road {
        char const* name;
        std::function<test::Effects(PaneAddress other)> open;
        // The pane that shows it comes forward, no other place is made.
        bool raised;
        std::size_t panes;
    };
    auto const chosen_in_new_pane = [&](PaneAddress other) {
        (void)run(app::command_palette::open_in_mode(app, other.window, app::command_palette::PaletteMode::in_new_pane(app::command_palette::SplitDirection::Right)));
        return run(app::document::open_in_split(app, other.window, kit::core::SplitAxis::Vertical, path));
    };
    std::vector<Road> const roads {
        { "Ctrl+E and the same note", chosen_in_new_pane, false, 3 },
        { "another window's Recent row or palette", [&](PaneAddress other) { return run(app.open_path(other, path)); }, false, 2 },
        { "Open in Split", [&](PaneAddress other) { return run(app::document::open_in_split(app, other.window, kit::core::SplitAxis::Horizontal, path)); }, false, 3 },
        { "Open in New Tab", [&](PaneAddress other) { return run(app::document::open_in_new_tab(app, other.window, path)); }, false, 3 },
        { "Open in Split in the same window", [&](PaneAddress) { return run(app::document::open_in_split(app, first.window, kit::core::SplitAxis::Vertical, path)); }, false, 3 },
        { "a read answered after the note came to show",
            [&](PaneAddress other) { return test::send(app, app::msg::NoteOpened { other, app::document::read_note_file(path), path }); }, false, 2 },
        { "a map node's linked note, as a card over the map",
            [&](PaneAddress other) { return run(app::document::open_in_focused_pane(app, app::OpensIn::Pane, other, path)); }, false, 2 },
        { "a later start", [&](PaneAddress) { return run(app::document::open_requested(app, path.string())); }, true, 2 },
        { "a read for a new window answered after it",
            [&](PaneAddress) { return test::send(app, app::msg::NoteLoadedForNewWindow { app::document::read_note_file(path) }); }, true, 2 },
    };
    for (auto const& road : roads) {
        SCOPED_TRACE(road.name);
        test::write_file(path, "# Trip\n");
        app.windows.clear();
        app.saving.kept_notes.clear();
        auto [shown, open_first] = app.open_window(app::Pane::blank(), app::WindowPlacement::Centred);
        (void)std::move(open_first);
        first = shown;
        (void)run(app::document::show_loaded_note(app, first, edited_trip(path, " x")));
        auto [other, open_other] = app.open_window(app::Pane::new_start({}), app::WindowPlacement::System);
        (void)std::move(open_other);
        app.last_focused_window = other.window;
        auto const effects = road.open(other);
        std::vector<PaneAddress> showing;
        std::size_t panes = 0;
        std::as_const(app).for_each_pane([&](PaneAddress address, app::Pane const& pane) {
            ++panes;
            if (pane.note && pane.note->path == path) {
                showing.push_back(address);
                EXPECT_EQ(&*pane.note, &*app.pane(first)->note) << "one document";
            }
        });
        EXPECT_EQ(panes, road.panes);
        EXPECT_EQ(showing.size(), road.raised ? 1u : 2u);
        EXPECT_EQ(pane().note->current_text(), "# Trip x\n");
        EXPECT_TRUE(pane().note->has_unsaved_changes());
        auto const asked = showing.back() == first ? showing.front() : showing.back();
        if (road.raised) {
            EXPECT_EQ(app.focused_pane(first.window), first);
            EXPECT_NE(std::ranges::find(effects.raised, first.window), effects.raised.end()) << "its window comes to the front";
        } else {
            EXPECT_EQ(app.focused_pane(asked.window), asked) << "the pane it was asked for in has it";
        }
        // The title's dot; a card's note over a map, whose name the title keeps.
        auto const unsaved = [&](PaneAddress address) {
            auto const& place = *app.pane(address);
            return place.note_panel ? place.note_has_unsaved_changes() : place.shown_document_unsaved();
        };
        type_in(asked, " y");
        for (auto const address : showing) {
            EXPECT_EQ(app.pane(address)->note->current_text(), "# Trip x y\n");
            EXPECT_TRUE(unsaved(address)) << "the dot in every place";
        }
        EXPECT_EQ(run(app::command::save(app, asked, app::command::SaveMode::Save)).dialogs, 0u);
        EXPECT_EQ(test::read_file(path), "# Trip x y\n");
        for (auto const address : showing)
            EXPECT_FALSE(unsaved(address)) << "saved in every place";
        type_in(showing.front(), " z");
        // Every window closed, each as its close button does, the last ending the program.
        while (!app.windows.empty()) {
            auto closed = test::send(app, app::msg::WindowCloseRequested { app.windows.begin()->first }).closed;
            ASSERT_FALSE(closed.empty()) << "a window closes without a question";
            for (std::size_t i = 0; i < closed.size(); ++i)
                std::ranges::copy(test::send(app, app::msg::WindowClosed { closed[i] }).closed, std::back_inserter(closed));
        }
        std::vector<std::string> notes;
        for (auto const& entry : std::filesystem::directory_iterator(dir.path()))
            if (entry.path().extension() == ".md")
                notes.push_back(entry.path().filename().string());
        EXPECT_EQ(notes, std::vector<std::string> { "Trip.md" }) << "no numbered copy";
        ASSERT_EQ(app.saving.kept_notes.size(), 1u);
        EXPECT_EQ(app.saving.kept_notes[0].current_text(), "# Trip x y z\n");
        EXPECT_EQ(test::read_file(path), "# Trip x y\n");
    }
}

// Two panes of one note: what is typed in either shows in both, one save writes it for
// both, the unsaved store holds it once, and closing one pane keeps nothing aside.
TEST_F(DocumentFixture, ANoteInTwoPanesIsOneDocument)
{
    auto const path = dir / "Trip.md";
    test::write_file(path, "# Trip\n\nPack\n");
    (void)run(app.open_path(first, path));
    ASSERT_TRUE(pane().note);
    (void)run(app::document::open_in_split(app, first.window, kit::core::SplitAxis::Vertical, path));
    auto const second = *app.focused_pane(first.window);
    ASSERT_NE(second, first);
    // Each pane has carets and widgets of its own; a caret moves with its text when the
    // other pane types before it.
    EXPECT_NE(pane().note.view().page_id, app.pane(second)->note.view().page_id);
    pane().note->set_selection(pane().note.view(), note::doc::DocSelection::at({ 1, 4 }));
    app.pane(second)->note->set_selection(app.pane(second)->note.view(), note::doc::DocSelection::at({ 1, 0 }));
    (void)test::send(app, app::msg::Pane { second, {}, std::make_shared<note::NoteMessage>(note::NoteMessage::of_edit(note::edit::EditAction::insert("A "))) });
    EXPECT_EQ(pane().note->current_text(), "# Trip\n\nA Pack\n");
    EXPECT_EQ(pane().note.view().selection, note::doc::DocSelection::at({ 1, 6 })) << "still after \"Pack\"";
    (void)test::send(app, app::msg::Pane { second, {}, std::make_shared<note::NoteMessage>(note::NoteMessage::of_edit(note::edit::EditAction::backspace())) });
    (void)test::send(app, app::msg::Pane { second, {}, std::make_shared<note::NoteMessage>(note::NoteMessage::of_edit(note::edit::EditAction::backspace())) });
    ASSERT_EQ(pane().note->current_text(), "# Trip\n\nPack\n");
    type_in(second, " the tent");
    EXPECT_EQ(pane().note->current_text(), "# Trip\n\nPack the tent\n");
    EXPECT_TRUE(pane().shown_document_unsaved());
    EXPECT_TRUE(app.pane(second)->shown_document_unsaved());
    type_in(first, " and stove");
    EXPECT_EQ(app.pane(second)->note->current_text(), "# Trip\n\nPack the tent and stove\n");
    auto const backup = app::unsaved::collect_backup(app);
    ASSERT_EQ(backup.notes.size(), 1u) << "one record for the one note";
    EXPECT_EQ(backup.notes[0].text, "# Trip\n\nPack the tent and stove\n");
    (void)run(app::command::save(app, second, app::command::SaveMode::Save));
    EXPECT_EQ(test::read_file(path), "# Trip\n\nPack the tent and stove\n");
    EXPECT_FALSE(pane().shown_document_unsaved());
    EXPECT_FALSE(app.pane(second)->shown_document_unsaved());
    EXPECT_FALSE(std::filesystem::exists(dir / "Trip 2.md"));
    // Closing one of the two panes asks nothing and keeps nothing: the other holds it.
    type_in(second, " again");
    auto const closed = run(app::document::close_pane_document(app, second));
    EXPECT_EQ(closed.dialogs, 0u);
    EXPECT_FALSE(app.pane(second));
    EXPECT_TRUE(app.saving.kept_notes.empty());
    type_in(first, "!");
    EXPECT_EQ(pane().note->current_text(), "# Trip\n\nPack the tent and stove again!\n");
    // The last pane that shows it keeps it as any note that leaves its pane.
    app::document::reset_pane(app, first);
    ASSERT_EQ(app.saving.kept_notes.size(), 1u);
    EXPECT_EQ(app.saving.kept_notes[0].current_text(), "# Trip\n\nPack the tent and stove again!\n");
}

// A note in two panes changed in one of them by more than typing on its page: the
// other shows the same text and the same unsaved state, and its caret, left at the end
// of a line that became shorter, stays in the text, so typing there lands in the note.
TEST_F(DocumentFixture, EveryChangeOfANoteShowsInTheOtherPaneThatShowsIt)
{
    auto const path = dir / "Trip.md";
    using note::NoteMessage;
    auto note_message = [&](PaneAddress address, NoteMessage message) {
        return run(app.update(app::Message(app::msg::Pane { address, {}, std::make_shared<NoteMessage>(std::move(message)) })));
    };
    auto source_typed = [](char const* text) {
        NoteMessage m { NoteMessage::Tag::SourceAction };
        m.action = kit::core::editor::Action::insert(text);
        return m;
    };
    struct Change {
        char const* name;
        // Made through the pane given, after the other typed " the tent".
        std::function<void(PaneAddress)> make;
        char const* text;
        bool unsaved;
    };
    std::vector<Change> const changes {
        { "typed in the source, then the page again", [&](PaneAddress address) {
             (void)note_message(address, NoteMessage::show_as(note::doc::NoteView::Source));
             (void)note_message(address, source_typed("Go\n\n"));
             EXPECT_TRUE(app.pane(first)->shown_document_unsaved());
             EXPECT_EQ(pane().note->current_text(), "Go\n\n# Trip\n\nPack the tent\n");
             (void)note_message(address, NoteMessage::show_as(note::doc::NoteView::Page));
         }, "Go\n\n# Trip\n\nPack the tent\n", true },
        { "undone", [&](PaneAddress address) {
             app.last_focused_window = address.window;
             (void)test::send(app, app::msg::Command { ::command::Command::of(::command::Kind::Undo) });
         }, "# Trip\n\nPack\n", false },
        { "reverted to its file changed on disk", [&](PaneAddress address) {
             test::write_file(path, "# Trip\n\nPlan\n");
             (void)test::send(app, app::msg::NoteReverted { address, app::document::read_note_file(path) });
         }, "# Trip\n\nPlan\n", false },
        { "saved, then its file changed on disk and read again", [&](PaneAddress address) {
             (void)run(app::command::save(app, address, app::command::SaveMode::Save));
             test::write_file(path, "# Trip\n\nPlan\n");
             auto reread = test::TaskProbe(app::opening::reload_changed(app, { path })).messages();
             EXPECT_EQ(reread.size(), 1u) << "read once, not once for each pane";
             for (auto& message : reread)
                 (void)test::send(app, std::move(message));
         }, "# Trip\n\nPlan\n", false },
    };
    for (auto const& change : changes) {
        SCOPED_TRACE(change.name);
        app.windows.clear();
        app.saving.kept_notes.clear();
        auto [shown, opened] = app.open_window(app::Pane::blank(), app::WindowPlacement::Centred);
        (void)std::move(opened);
        first = shown;
        test::write_file(path, "# Trip\n\nPack\n");
        (void)run(app.open_path(first, path));
        (void)run(app::document::open_in_split(app, first.window, kit::core::SplitAxis::Vertical, path));
        auto const second = *app.focused_pane(first.window);
        ASSERT_NE(second, first);
        type_in(first, " the tent");
        change.make(second);
        EXPECT_EQ(pane().note->current_text(), change.text);
        EXPECT_EQ(pane().shown_document_unsaved(), change.unsaved);
        EXPECT_EQ(app.pane(second)->shown_document_unsaved(), change.unsaved);
        auto const caret = pane().note.view().selection;
        EXPECT_EQ(note::doc::clamp(pane().note->model, caret), caret) << "the caret of the other pane is in the text";
        (void)note_message(first, NoteMessage::of_edit(note::edit::EditAction::insert("!")));
        EXPECT_NE(app.pane(second)->note->current_text().find('!'), std::string::npos);
        EXPECT_TRUE(app.pane(second)->shown_document_unsaved());
    }
}

TEST_F(DocumentFixture, AMapsSaveNoticeGoesWithTheNextGoodSaveAndStaysOffOtherDocuments)
{
    auto path = write_map("Plans.tovra", "Plans");
    test::write_file(dir / "Board.md", "---\nview: board\n---\n\n# Board\n\n## To do\n");
    (void)run(app.open_path(first, path));
    add_child("Ideas");
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    (void)run(app::command::save(app, first, app::command::SaveMode::Save));
    ASSERT_TRUE(pane().map.notice);
    EXPECT_TRUE(pane().shows_map_notice());
    // A board shown in the pane covers the map, and so does the map's notice.
    (void)run(app.open_path(first, dir / "Board.md"));
    ASSERT_TRUE(pane().note);
    EXPECT_FALSE(pane().shows_map_notice());
    app::document::show_pane_map(app, first);
    ASSERT_EQ(pane().map.path, path);
    EXPECT_TRUE(pane().shows_map_notice());
    // The cause gone, the next save succeeds and the notice goes with it.
    std::filesystem::remove(path);
    (void)run(app::command::save(app, first, app::command::SaveMode::Save));
    EXPECT_FALSE(pane().map.has_unsaved_changes());
    EXPECT_FALSE(pane().map.notice);
}

TEST_F(DocumentFixture, AFailedNoteSaveIsReportedAndACardAlsoShowsItOverItsMap)
{
    for (bool card : { false, true }) {
        SCOPED_TRACE(card ? "a note card over a map" : "a note in its pane");
        auto path = dir / (card ? "card.md" : "trip.md");
        test::write_file(path, "# Trip\n");
        (void)run(app.open_path(first, path));
        ASSERT_TRUE(pane().note);
        pane().note = edited_trip(path, " plans");
        pane().note_panel = card;
        // A folder in the file's place: the write cannot go through.
        std::filesystem::remove(path);
        std::filesystem::create_directory(path);
        auto effects = run(app::command::save(app, first, app::command::SaveMode::Save));
        EXPECT_EQ(effects.dialogs, 1u) << "Could not save the note";
        EXPECT_TRUE(pane().note->has_unsaved_changes());
        EXPECT_EQ(pane().map.notice.has_value(), card);
        if (card && pane().map.notice) {
            EXPECT_TRUE(pane().map.notice->starts_with("Could not save the note: ")) << *pane().map.notice;
        }
        pane().map.notice.reset();
        pane().note.reset();
    }
}

// The same line changed in the pane and on disk: the text goes beside the file, and
// the pane says where; so does every other pane that shows the note, saved in either.
TEST_F(DocumentFixture, ANoteSavedBesideAChangedFileSaysWhereTheCopyWent)
{
    auto path = dir / "Handwritten.md";
    test::write_file(path, "# Trip\n");
    (void)run(app.open_path(first, path));
    ASSERT_TRUE(pane().note);
    auto [other, opened] = app.open_window(app::Pane::blank(), app::WindowPlacement::System);
    (void)std::move(opened);
    (void)run(app.open_path(other, path));
    auto& note = *pane().note;
    auto& view = pane().note.view();
    auto before = note.begin_edit(view);
    note.set_selection(view, note::doc::DocSelection::at({ 0, 6 }));
    (void)note.type_over_selection(view, " plans", {});
    (void)note.finish_edit(before);
    test::write_file(path, "# Trip elsewhere\n");
    auto const saved = run(app::command::save(app, other, app::command::SaveMode::Save));
    EXPECT_EQ(test::read_file(dir / "Handwritten 2.md"), "# Trip plans\n");
    EXPECT_EQ(saved.dialogs, 0u) << "no box takes the keys from the typing";
    for (auto const address : { first, other }) {
        EXPECT_EQ(app.pane(address)->shown_notice(), "“Handwritten” was changed elsewhere, so your changes were saved to “Handwritten 2” beside it")
            << "the note's panes say it";
        EXPECT_FALSE(app.pane(address)->shows_map_notice()) << "the map's notice stays the map's";
    }
    using mindmap::editor::MapMessage;
    (void)run(app.apply_map_message(other, MapMessage { MapMessage::DismissNotice {} }));
    EXPECT_FALSE(pane().shown_notice()) << "its close button closes it in both";
    EXPECT_FALSE(app.pane(other)->shown_notice());

    app::NoteSaveOutcome beside;
    beside.revision = pane().note->revision;
    beside.saved = std::make_shared<note::doc::SavedNote const>(note::doc::SavedNote { {}, dir / "Handwritten 3.md", {}, {} });
    pane().note_panel = true;
    (void)run(app::document::save_note_result(app, pane().note->doc_id, beside));
    EXPECT_EQ(pane().map.notice, "“Handwritten 2” was changed elsewhere, so your changes were saved to “Handwritten 3” beside it");
    EXPECT_TRUE(pane().shows_map_notice()) << "over the note shown as a card";

}

// A kept note, shown in no pane, saved when its file changed elsewhere on the same line
// goes to a numbered file beside it, and the user is told where.
TEST_F(DocumentFixture, AKeptNoteSavedBesideItsChangedFileSaysWhere)
{
    auto const path = dir / "Trip.md";
    test::write_file(path, "# Trip\n");
    app.saving.kept_notes.push_back(edited_trip(path, " x"));
    test::write_file(path, "# Trip y\n");
    auto const effects = run(app::command::save_all(app));
    EXPECT_EQ(test::read_file(dir / "Trip 2.md"), "# Trip x\n");
    EXPECT_EQ(effects.dialogs, 1u) << "where the text went is said";
}

TEST_F(DocumentFixture, AKeptNoteReplacedByAnotherCopyIsSavedBesideIt)
{
    auto path = dir / "trip.md";
    test::write_file(path, "# Trip\n");
    app::document::keep_note(app, edited_trip(path, " A"));
    app::document::keep_note(app, edited_trip(path, " B"));
    run_side_tasks();
    ASSERT_EQ(app.saving.kept_notes.size(), 1u);
    EXPECT_EQ(app.saving.kept_notes[0].current_text(), "# Trip B\n");
    EXPECT_EQ(test::read_file(dir / "trip 2.md"), "# Trip A\n");
}

TEST_F(DocumentFixture, AConflictCopyThatCannotBeWrittenIsReported)
{
    // The note's folder went away meanwhile, so nothing can be written beside it.
    auto path = dir / "gone" / "trip.md";
    app::document::keep_note(app, edited_trip(path, " A"));
    run_side_tasks();
    app::document::keep_note(app, edited_trip(path, " B"));
    auto messages = test::TaskProbe(app::Task::batch(std::exchange(app.side_tasks, {}))).messages();
    ASSERT_EQ(messages.size(), 1u);
    auto const* failed = messages[0].get_if<app::msg::ConflictCopyFailed>();
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->note, path);
    EXPECT_FALSE(failed->error.empty());
    EXPECT_EQ(test::send(app, messages[0]).dialogs, 1u);
    ASSERT_EQ(app.saving.kept_notes.size(), 1u);
    EXPECT_EQ(app.saving.kept_notes[0].current_text(), "# Trip B\n");
}

TEST_F(DocumentFixture, ADraftGoesOnlyWhileItHoldsWhatItWasMadeWith)
{
    test::LocalDataDir const data(dir.path());
    auto drafts = library::drafts_folder();
    ASSERT_TRUE(drafts);
    auto made = library::make_new_note(*drafts);
    ASSERT_TRUE(made);
    auto saved_in_place = *drafts / "Kept draft.md";
    test::write_file(saved_in_place, "# Kept draft\n\nwritten\n");
    for (auto const& p : { made.value(), saved_in_place }) {
        app::document::keep_note(app, note::doc::Doc::create({ p, test::read_file(p), std::nullopt }));
        run_side_tasks();
    }
    EXPECT_FALSE(std::filesystem::exists(made.value()));
    EXPECT_TRUE(std::filesystem::exists(saved_in_place));
    std::filesystem::remove(saved_in_place);
}

TEST_F(DocumentFixture, StaleSaveAnswersAreDroppedAndStopTheClose)
{
    add_child("Ideas");
    auto const asked_about = pane().map.document_id;
    auto close = test::send(app, app::msg::WindowCloseRequested { first.window });
    EXPECT_EQ(close.dialogs, 1u) << "the untitled map asks";
    EXPECT_TRUE(app.windows.at(first.window).closing);
    // The pane was given another map meanwhile: "Don't Save" must not drop it.
    pane() = app::Pane::blank();
    add_child("Other work");
    auto answer = test::send(app, app::msg::CloseMapAnswered { platform::dialog::SaveAnswer::DontSave, first, asked_about });
    EXPECT_EQ(answer.closes, 0u);
    EXPECT_TRUE(pane().map.has_unsaved_changes());
    EXPECT_FALSE(app.windows.at(first.window).closing);
}

TEST_F(DocumentFixture, ClosingAsksAboutEveryChangedMapAndPutsOtherNotesAway)
{
    using ::command::Kind;
    auto ctrl_w = [&] { return run(app::command::run(app, first, ::command::Command::of(Kind::Close))); };
    struct Case {
        char const* name;
        bool titled;     // the map has a file
        bool map_edited;
        bool note_over;  // an edited note outside the Drafts folder is shown over the map
        bool by_window;  // the window's close button, else Ctrl+W
        std::size_t questions;
    };
    std::vector<Case> const cases {
        { "an untitled map under a note, Ctrl+W", false, true, true, false, 1 },
        { "a map with a file, Ctrl+W", true, true, false, false, 1 },
        { "a map with a file, the window's close", true, true, false, true, 1 },
        { "a map with a file under a note, the window's close", true, true, true, true, 1 },
        { "an edited note over an unchanged map, Ctrl+W", true, false, true, false, 0 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.titled)
            (void)run(app.open_path(first, write_map("Plan 2.tovra", "Plan 2")));
        else
            pane() = app::Pane::blank();
        if (c.map_edited)
            add_child("ZZZ");
        if (c.note_over) {
            auto note = dir / "trip.md";
            test::write_file(note, "# Trip\n");
            pane().note = edited_trip(note, " plans");
        }
        auto const asked = c.by_window ? window_close() : ctrl_w();
        EXPECT_EQ(asked.dialogs, c.questions);
        EXPECT_EQ(asked.closes, 0u);
        if (c.questions) {
            EXPECT_FALSE(pane().note) << "the map is shown while it is asked about";
            EXPECT_TRUE(pane().map.has_unsaved_changes());
            (void)test::send(app, app::msg::CloseMapAnswered { platform::dialog::SaveAnswer::Cancel, first, pane().map.document_id });
            EXPECT_FALSE(app.windows.at(first.window).closing) << "Cancel stops the close";
        }
        EXPECT_EQ(app.saving.kept_notes.size(), c.note_over ? 1u : 0u) << "a note is kept without a question";
        app.saving.kept_notes.clear();
        app.saving.kept_maps.clear();
        pane() = app::Pane::blank();
    }
}

TEST_F(DocumentFixture, AFailedSaveOfADraftWhileClosingLetsTheWindowCloseLater)
{
    test::LocalDataDir const data(dir.path());
    auto drafts = library::drafts_folder();
    ASSERT_TRUE(drafts);
    auto made = library::make_new_note(*drafts);
    ASSERT_TRUE(made);
    (void)run(app.open_path(first, made.value()));
    ASSERT_TRUE(pane().note);
    pane().note = edited_trip(made.value(), " plans");
    ASSERT_EQ(window_close().dialogs, 1u);
    // Save, and a place where the file cannot be written.
    auto failed = test::send(app, app::msg::NoteSaveAsChosen { .after = app::AfterMove::Close, .address = first, .chosen = dir / "missing" / "trip.md", .note_path = made.value() });
    EXPECT_EQ(failed.dialogs, 1u) << "Could not save the note";
    EXPECT_FALSE(app.windows.at(first.window).closing);
    EXPECT_TRUE(pane().note);
    EXPECT_EQ(window_close().dialogs, 1u) << "the next close asks again";
}

TEST_F(DocumentFixture, EveryCloseOfAChangedDraftAsksAboutIt)
{
    using ::command::Kind;
    test::LocalDataDir const data(dir.path());
    struct Case {
        char const* name;
        std::function<app::Task()> close;
    };
    std::vector<Case> const cases {
        { "Ctrl+W", [&] { return app::command::run(app, first, ::command::Command::of(Kind::Close)); } },
        { "the tab's close", [&] { return app::command::run(app, first, ::command::Command::of(Kind::CloseTab)); } },
        { "the window's close", [&] { return app.update(app::msg::WindowCloseRequested { first.window }); } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto made = library::make_new_note(*library::drafts_folder());
        ASSERT_TRUE(made);
        (void)run(app.open_path(first, made.value()));
        pane().note = edited_trip(made.value(), " Draft words");
        auto const asked = run(c.close());
        EXPECT_EQ(asked.dialogs, 1u);
        EXPECT_EQ(asked.closes, 0u);
        ASSERT_TRUE(pane().note) << "the draft waits for the answer in its pane";
        EXPECT_TRUE(app.saving.kept_notes.empty());
        (void)test::send(app, app::msg::CloseNoteAnswered { platform::dialog::SaveAnswer::Cancel, first, pane().note->doc_id });
        EXPECT_FALSE(app.windows.at(first.window).closing) << "Cancel stops the close";
        EXPECT_TRUE(pane().note_has_unsaved_changes());
        std::filesystem::remove(made.value());
        pane() = app::Pane::blank();
    }
}

// Every road that renames or moves a map (Exit's Save after its main topic was renamed,
// Ctrl+S the same, the sidebar's rename, a rename outside the program that is followed)
// leaves every record that named it on its new path: the windows the next start
// reopens, Recent, Favorites and the kept work.
TEST_F(DocumentFixture, EveryRecordOfARenamedMapFollowsIt)
{
    using ::command::Kind;
    using ::command::Command;
    auto const notebook = dir / "nb";
    std::filesystem::create_directories(notebook);
    app.settings.notebooks = { settings::Notebook { "", notebook } };
    auto const start = notebook / "Start.tovra";
    auto const second = notebook / "Second.tovra";
    auto rename_topic = [&] {
        (void)run(app.apply_map_message(first, MapMessage { MapMessage::StartRenameWithText { "Second" } }));
        (void)run(app.apply_map_message(first, MapMessage { MapMessage::CommitRename {} }));
    };
    struct Road {
        char const* name;
        std::function<void()> rename;
    };
    std::vector<Road> const roads {
        { "Exit, Save", [&] {
             rename_topic();
             // Other work stays unsaved, so the windows list is written at the end.
             test::write_file(dir / "other.md", "# Trip\n");
             app::document::keep_note(app, edited_trip(dir / "other.md", " other"));
             ASSERT_EQ(test::send(app, app::msg::Command { Command::of(Kind::Quit) }).dialogs, 1u);
             (void)test::send(app, app::msg::CloseMapAnswered { platform::dialog::SaveAnswer::Save, first, pane().map.document_id });
             auto backup = app::unsaved::read_backup(test::read_file(dir / "unsaved.json"));
             ASSERT_TRUE(backup);
             EXPECT_EQ(backup.value().windows, std::vector { second });
             app.saving.kept_notes.clear();
         } },
        { "Ctrl+S", [&] {
             rename_topic();
             (void)run(app::command::run(app, first, Command::of(Kind::Save)));
         } },
        { "the sidebar's rename", [&] {
             std::filesystem::rename(start, second);
             (void)test::send(app, app::msg::FileRenamed { .result = app::PathPair { start, second } });
         } },
        { "renamed outside and followed", [&] {
             std::filesystem::rename(start, second);
             (void)test::send(app, app::msg::ExistenceChecked { { { start, second } } });
         } },
    };
    for (auto const& road : roads) {
        SCOPED_TRACE(road.name);
        reopen_after_exit();
        std::filesystem::remove(second);
        write_map("nb/Start.tovra", "Start");
        (void)run(app.open_path(first, start));
        app.settings.favorites = { start };
        app.settings.recent = { { start, {} } };
        // Each record as the work under way leaves it: a quit remembering this window,
        // the map's work kept apart from its pane.
        app.saving.window_documents = { start };
        app.saving.kept_maps.push_back(app::Pane::of_map(mindmap::Map::from_main_topic("Start"), start, std::nullopt));
        road.rename();
        ASSERT_TRUE(std::filesystem::exists(second));
        EXPECT_FALSE(std::filesystem::exists(start));
        EXPECT_EQ(app.saving.window_documents, std::vector { second });
        EXPECT_EQ(app.settings.favorites, std::vector { second });
        ASSERT_FALSE(app.settings.recent.empty());
        EXPECT_EQ(app.settings.recent.front().path, second);
        EXPECT_TRUE(std::ranges::none_of(app.settings.recent, [&](auto const& r) { return r.path == start; }));
        for (auto const& kept : app.saving.kept_maps)
            EXPECT_EQ(kept.map.path, second);
        app.saving.kept_maps.clear();
        app.saving.window_documents.clear();
        if (app.windows.at(first.window).closing)
            (void)test::send(app, app::msg::WindowClosed { first.window });
    }
}

// The window's only pane closes its document by every road, whatever the document and
// whatever the question's answer: the window stays, on its start page. Cancel keeps the
// document; only closing the start page itself goes on to close the window.
TEST_F(DocumentFixture, ClosingTheLastDocumentLeavesTheStartPage)
{
    using ::command::Kind;
    using Answer = platform::dialog::SaveAnswer;
    test::LocalDataDir const data(dir.path());
    struct Road {
        char const* name;
        std::function<app::Task()> close;
    };
    std::vector<Road> const roads {
        { "Ctrl+W or the palette's Close", [&] { return app::command::run(app, first, ::command::Command::of(Kind::Close)); } },
        { "the tab's close button or a middle click", [&] { return app.update(app::msg::CloseTabRequested { first.window, first.tab }); } },
    };
    enum class Shown { TitledMap, UntitledMap, Note, Board, Draft };
    struct Case {
        char const* name;
        Shown shown;
        bool edited;
        std::optional<Answer> answer; // none: nothing is asked
    };
    std::vector<Case> const cases {
        { "a titled map, edited, Don't Save", Shown::TitledMap, true, Answer::DontSave },
        { "a titled map, edited, Save", Shown::TitledMap, true, Answer::Save },
        { "a titled map, edited, Cancel", Shown::TitledMap, true, Answer::Cancel },
        { "a titled map, saved", Shown::TitledMap, false, std::nullopt },
        { "an untitled map, edited, Don't Save", Shown::UntitledMap, true, Answer::DontSave },
        { "a note, edited: put away", Shown::Note, true, std::nullopt },
        { "a board, saved", Shown::Board, false, std::nullopt },
        { "a draft, edited, Don't Save", Shown::Draft, true, Answer::DontSave },
        { "a draft, edited, Save", Shown::Draft, true, Answer::Save },
    };
    for (auto const& road : roads)
        for (auto const& c : cases) {
            SCOPED_TRACE(std::string(road.name) + ": " + c.name);
            pane() = app::Pane::blank();
            app.saving.kept_notes.clear();
            app::Path file;
            switch (c.shown) {
            case Shown::TitledMap:
                file = write_map("Plan.tovra", "Plan");
                (void)run(app.open_path(first, file));
                break;
            case Shown::UntitledMap:
                break;
            case Shown::Note:
            case Shown::Board:
                file = dir / "Trip.md";
                test::write_file(file, c.shown == Shown::Board ? "---\nview: board\n---\n\n# Trip\n\n## To do\n\n- Card\n" : "# Trip\n");
                (void)run(app.open_path(first, file));
                break;
            case Shown::Draft:
                file = library::make_new_note(*library::drafts_folder()).value();
                (void)run(app.open_path(first, file));
                break;
            }
            if (c.edited && (c.shown == Shown::TitledMap || c.shown == Shown::UntitledMap))
                add_child("ZZZ");
            else if (c.edited)
                pane().note = edited_trip(file, " words");
            auto effects = run(road.close());
            EXPECT_EQ(effects.dialogs, c.answer ? 1u : 0u);
            if (c.answer) {
                bool const is_map = !pane().note;
                auto const document = is_map ? pane().map.document_id : pane().note->doc_id;
                if (is_map)
                    effects = test::send(app, app::msg::CloseMapAnswered { *c.answer, first, document });
                else if (*c.answer == Answer::Save)
                    effects = test::send(app, app::msg::NoteSaveAsChosen { .after = app::AfterMove::Close, .address = first, .chosen = dir / "Saved draft.md", .note_path = file });
                else
                    effects = test::send(app, app::msg::CloseNoteAnswered { *c.answer, first, document });
            }
            EXPECT_EQ(effects.closes, 0u) << "the window stays";
            EXPECT_EQ(effects.exits, 0u) << "the program goes on";
            ASSERT_TRUE(app.windows.contains(first.window));
            EXPECT_FALSE(app.windows.at(first.window).closing);
            if (c.answer == Answer::Cancel) {
                EXPECT_TRUE(pane().map.has_unsaved_changes()) << "Cancel keeps the map";
                continue;
            }
            EXPECT_TRUE(pane().shows_chooser()) << "the start page";
            if (c.answer == Answer::Save && c.shown == Shown::TitledMap)
                EXPECT_NE(test::read_file(file).find("ZZZ"), std::string::npos);
        }
    // The start page closed is the window closing: as the window's own close, it quits.
    pane() = app::Pane::blank();
    (void)run(app::document::show_chooser(app, first));
    EXPECT_EQ(run(roads[0].close()).closed, std::vector { first.window });
}

TEST_F(DocumentFixture, TheWindowsRememberedAtTheEndNameWhereTheCloseQuestionPutTheDraft)
{
    test::LocalDataDir const data(dir.path());
    struct Case {
        char const* name;
        bool save_as; // else "Don't Save"
        std::vector<app::Path> windows;
    };
    std::vector<Case> const cases {
        { "Save, and another place", true, { dir / "Trip.md" } },
        { "Don't Save", false, {} },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        reopen_after_exit();
        // Other work stays unsaved, so the file is written at the end.
        auto const other = dir / "other.md";
        test::write_file(other, "# Trip\n");
        app::document::keep_note(app, edited_trip(other, " other"));
        auto made = library::make_new_note(*library::drafts_folder());
        ASSERT_TRUE(made);
        (void)run(app.open_path(first, made.value()));
        pane().note = edited_trip(made.value(), " Draft words");
        ASSERT_EQ(window_close().dialogs, 1u);
        auto const closing = c.save_as
            ? test::send(app, app::msg::NoteSaveAsChosen { .after = app::AfterMove::Close, .address = first, .chosen = dir / "Trip.md", .note_path = made.value() })
            : test::send(app, app::msg::CloseNoteAnswered { platform::dialog::SaveAnswer::DontSave, first, pane().note->doc_id });
        EXPECT_EQ(closing.closed, std::vector { first.window });
        EXPECT_EQ(test::send(app, app::msg::WindowClosed { first.window }).exits, 1u);
        auto backup = app::unsaved::read_backup(test::read_file(dir / "unsaved.json"));
        ASSERT_TRUE(backup);
        EXPECT_EQ(backup.value().windows, c.windows);
        app.saving.kept_notes.clear();
        app.saving.window_documents.clear();
        std::filesystem::remove(dir / "Trip.md");
    }
}

// A note saved to a new path is within reach there, as an opened one is: Recent names
// it, whether its pane stays or closes with the save.
TEST_F(DocumentFixture, ANoteSavedToANewPathGoesIntoRecent)
{
    test::LocalDataDir const data(dir.path());
    struct Road {
        char const* name;
        bool draft;
        app::AfterMove after; // Close: saved from the close question
    };
    std::vector<Road> const roads {
        { "a draft saved from the close question", true, app::AfterMove::Close },
        { "a draft saved with Ctrl+S", true, app::AfterMove::Reopen },
        { "a note saved as another file", false, app::AfterMove::Reopen },
    };
    for (auto const& road : roads) {
        SCOPED_TRACE(road.name);
        reopen_after_exit();
        app.settings.recent.clear();
        auto const target = dir / "nb" / (std::string(road.name) + ".md");
        std::filesystem::create_directories(target.parent_path());
        app::Path from = dir / "Trip.md";
        if (road.draft) {
            auto made = library::make_new_note(*library::drafts_folder());
            ASSERT_TRUE(made);
            from = made.value();
        } else {
            test::write_file(from, "# Trip\n");
        }
        (void)run(app.open_path(first, from));
        pane().note = edited_trip(from, " words");
        if (road.after == app::AfterMove::Close) {
            ASSERT_EQ(window_close().dialogs, 1u);
        }
        (void)test::send(app, app::msg::NoteSaveAsChosen { .after = road.after, .address = first, .chosen = target, .note_path = from });
        EXPECT_EQ(test::read_file(target), "# Trip words\n");
        ASSERT_FALSE(app.settings.recent.empty());
        EXPECT_EQ(app.settings.recent.front().path, target);
        if (road.draft) {
            EXPECT_TRUE(std::ranges::none_of(app.settings.recent, [&](auto const& recent) { return recent.path == from; })) << "a draft is not listed";
        }
        if (road.after == app::AfterMove::Close)
            (void)test::send(app, app::msg::WindowClosed { first.window });
        else
            pane() = app::Pane::blank();
    }
}

TEST_F(DocumentFixture, OpeningADocumentClearsWhatKilledSavesLeftBesideIt)
{
    ::pid_t const gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    struct Road {
        char const* name;
        std::function<app::Task(App&, PaneAddress, app::Path const&)> open;
    };
    std::vector<Road> const roads {
        { "in the pane", [](App& app, PaneAddress at, app::Path const& path) { return app.open_path(at, path); } },
        // The running instance is handed the path and, its window being busy, opens a new one.
        { "a later start's path", [](App& app, PaneAddress, app::Path const& path) { return app::document::open_requested(app, path.string()); } },
    };
    auto const busy = write_map("Busy.tovra", "Busy");
    std::vector<app::Path> const documents { write_map("Trip.tovra", "Trip"), dir / "Trip.md" };
    test::write_file(dir / "Trip.md", "# Trip\n");
    for (auto const& road : roads) {
        for (auto const& path : documents) {
            SCOPED_TRACE(std::string(road.name) + ", " + path.filename().string());
            (void)run(app.open_path(first, busy));
            ASSERT_EQ(pane().map.path, busy);
            auto const name = path.filename().string();
            auto const stale = dir / ("." + name + "." + std::to_string(gone) + "-1.tmp");
            auto const running = dir / ("." + name + "." + std::to_string(::getpid()) + "-1.tmp");
            test::write_file(stale, "half");
            test::write_file(running, "half");
            auto const windows = app.windows.size();
            (void)run(road.open(app, first, path));
            bool shown = false;
            std::as_const(app).for_each_pane([&](PaneAddress, app::Pane const& pane) {
                shown = shown || pane.map.path == path || (pane.note && pane.note->path == path);
            });
            EXPECT_TRUE(shown);
            EXPECT_FALSE(std::filesystem::exists(stale));
            EXPECT_TRUE(std::filesystem::exists(running)) << "a save still under way keeps its file";
            std::filesystem::remove(running);
            // Back to one window with a blank pane.
            while (app.windows.size() > windows)
                (void)test::send(app, app::msg::WindowClosed { std::prev(app.windows.end())->first });
            pane() = app::Pane::blank();
        }
    }
}

TEST_F(DocumentFixture, NewMindMapLeavesAnUntitledMapWithChangesInItsPane)
{
    using ::command::Kind;
    using app::sidebar::SidebarMessage;
    struct Case {
        char const* name;
        std::function<app::Task()> make_new;
    };
    std::vector<Case> const cases {
        { "the palette's command", [&] { return app::command::run(app, first, ::command::Command::of(Kind::New)); } },
        { "the sidebar's New menu", [&] { return app::dispatch::update_window_sidebar(app, first, SidebarMessage { SidebarMessage::NewDocument { 0 } }); } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        pane() = app::Pane::blank();
        add_child("Important idea");
        auto const windows = app.windows.size();
        (void)run(c.make_new());
        EXPECT_TRUE(pane().map.has_unsaved_changes()) << "the work stays";
        EXPECT_EQ(app.windows.size(), windows + 1) << "the new map has a window of its own";
        // Kept across a crash too: the store holds it without a path.
        auto const backup = app::unsaved::collect_backup(app);
        ASSERT_FALSE(backup.maps.empty());
        EXPECT_TRUE(backup.maps.front().path.empty());
        EXPECT_NE(backup.maps.front().map.find("Important idea"), std::string::npos);
    }
    // A map without changes gives its pane to the new one.
    pane() = app::Pane::blank();
    auto const windows = app.windows.size();
    (void)run(app::command::run(app, first, ::command::Command::of(Kind::New)));
    EXPECT_EQ(app.windows.size(), windows);
}

TEST_F(DocumentFixture, DontSaveForTheLastPaneAsksNothingMoreAndKeepsNothing)
{
    using ::command::Kind;
    struct Case {
        char const* name;
        bool titled; // the map has a file
        bool by_window; // the window's close button, else Ctrl+W
    };
    std::vector<Case> const cases {
        { "an untitled map, the window's close", false, true },
        { "a map with a file, the window's close", true, true },
        { "a map with a file, Ctrl+W", true, false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        reopen_after_exit();
        auto const path = write_map("Budget.tovra", "Budget");
        auto const on_disk = test::read_file(path);
        if (c.titled)
            (void)run(app.open_path(first, path));
        add_child("Important idea");
        auto close = c.by_window ? window_close() : run(app::command::run(app, first, ::command::Command::of(Kind::Close)));
        ASSERT_EQ(close.dialogs, 1u);
        auto answer = test::send(app, app::msg::CloseMapAnswered { platform::dialog::SaveAnswer::DontSave, first, pane().map.document_id });
        EXPECT_EQ(answer.dialogs, 0u);
        EXPECT_EQ(test::read_file(path), on_disk);
        if (!c.by_window) {
            // Ctrl+W closes the document, not the window: it stays on its start page.
            EXPECT_TRUE(answer.closed.empty());
            EXPECT_TRUE(pane().shows_chooser());
            EXPECT_TRUE(app.saving.kept_maps.empty());
            answer = window_close();
        }
        EXPECT_EQ(answer.closed, std::vector { first.window });
        // The window's closed message ends the program and writes no work (none is kept);
        // a map with a file comes back in its window as it is on disk.
        auto closed = test::send(app, app::msg::WindowClosed { first.window });
        EXPECT_EQ(closed.exits, 1u);
        // Ctrl+W left the start page in the window, which brings nothing back.
        auto backup = app::unsaved::read_backup(test::read_file(dir / "unsaved.json"));
        EXPECT_EQ(backup.has_value(), c.titled && c.by_window);
        if (backup) {
            EXPECT_TRUE(backup.value().notes.empty() && backup.value().maps.empty());
            EXPECT_EQ(backup.value().windows, std::vector { path });
        }
        std::filesystem::remove(dir / "unsaved.json");
    }
}

// A note that leaves its pane with unsaved changes and comes back, or whose window a
// later start brings forward, has its caret where it was, so typing goes on there and
// not into its title. A row per road back.
TEST_F(DocumentFixture, ANoteBackInAPaneHasItsCaretWhereItWas)
{
    auto const trip = dir / "trip.md";
    auto const plans = write_map("Plans.tovra", "Plans");
    struct Road {
        char const* name;
        std::function<app::PaneAddress()> back; // where the note shows again
    };
    std::vector<Road> const roads {
        { "another document in its pane, then the note again", [&] {
             (void)run(app.open_path(first, plans));
             EXPECT_FALSE(pane().note);
             (void)run(app.open_path(first, trip));
             return first;
         } },
        { "its pane closed, then opened in another window", [&] {
             auto [second, open] = app.open_window(app::Pane::new_start({}), app::WindowPlacement::System);
             (void)std::move(open);
             (void)run(app::command::run(app, first, ::command::Command::of(::command::Kind::Close)));
             EXPECT_FALSE(pane().note);
             (void)run(app.open_path(second, trip));
             return second;
         } },
        { "a later start asking for it", [&] {
             (void)run(app::document::open_requested(app, trip.string()));
             return first;
         } },
    };
    for (auto const& road : roads) {
        SCOPED_TRACE(road.name);
        test::write_file(trip, "# Trip\n\nDay one.\n");
        (void)run(app.open_path(first, trip));
        ASSERT_TRUE(pane().note);
        auto& note = *pane().note;
        auto& view = pane().note.view();
        note.set_selection(view, note::doc::DocSelection::at({ 1, 8 }));
        auto before = note.begin_edit(view);
        (void)note.type_over_selection(view, " and two", {});
        (void)note.finish_edit(before);
        auto const caret = view.selection;
        auto const address = road.back();
        auto const* shown = app.pane(address);
        ASSERT_TRUE(shown && shown->note);
        EXPECT_EQ(shown->note.view().selection, caret);
        EXPECT_EQ(shown->note->model.blocks[1]->text, "Day one. and two");
        std::vector<app::WindowId> others;
        for (auto const& [id, w] : app.windows)
            if (id != first.window)
                others.push_back(id);
        for (auto id : others)
            (void)test::send(app, app::msg::WindowClosed { id });
        app.saving.kept_notes.clear();
        pane() = app::Pane::new_start({});
    }
}

// Every window open at the end comes back at the next start with its focused document,
// saved or not, whichever road ends the program; a start page brings nothing back.
TEST_F(DocumentFixture, EveryWindowOpenAtTheEndComesBackWithItsDocument)
{
    using ::command::Kind;
    auto const plans = write_map("Plans.tovra", "Plans");
    auto const saved = dir / "saved.md";
    auto const trip = dir / "trip.md";
    auto const other = dir / "other.md";
    for (auto const& path : { saved, trip, other })
        test::write_file(path, "# Trip\n");
    struct Road {
        char const* name;
        bool five_windows; // else the map's window alone
        std::function<test::Effects()> end;
    };
    std::vector<Road> const roads {
        { "Exit with five windows", true, [&] { return run(app::command::run(app, first, ::command::Command::of(Kind::Quit))); } },
        { "the close of the only window", false, [&] { return window_close(); } },
        { "Exit with one window", false, [&] { return run(app::command::run(app, first, ::command::Command::of(Kind::Quit))); } },
    };
    for (auto const& road : roads) {
        SCOPED_TRACE(road.name);
        reopen_after_exit();
        (void)run(app.open_path(first, plans));
        std::vector<app::Path> expected { plans };
        if (road.five_windows) {
            // A saved note, two changed ones and a start page, each in a window of its own.
            for (auto const& [path, changed] : { std::pair { saved, false }, { trip, true }, { other, true } }) {
                auto [address, open] = app.open_window(app::Pane::new_start({}), app::WindowPlacement::System);
                (void)std::move(open);
                (void)run(app.open_path(address, path));
                if (changed)
                    app.pane(address)->note = edited_trip(path, " changed");
                expected.push_back(path);
            }
            auto [start, open] = app.open_window(app::Pane::new_start({}), app::WindowPlacement::System);
            (void)std::move(open);
        }
        auto closing = road.end().closed;
        std::size_t exits = 0;
        while (!closing.empty()) {
            auto const id = closing.back();
            closing.pop_back();
            auto closed = test::send(app, app::msg::WindowClosed { id });
            exits += closed.exits;
            closing.insert(closing.end(), closed.closed.begin(), closed.closed.end());
        }
        EXPECT_TRUE(app.windows.empty());
        EXPECT_EQ(exits, 1u);
        auto backup = app::unsaved::read_backup(test::read_file(dir / "unsaved.json"));
        ASSERT_TRUE(backup);
        EXPECT_EQ(backup.value().windows, expected);
        EXPECT_EQ(backup.value().notes.size(), road.five_windows ? 2u : 0u);
        std::filesystem::remove(dir / "unsaved.json");
        app.saving.kept_notes.clear();
        app.saving.window_documents.clear();
    }
}

TEST_F(DocumentFixture, ClosingTheLastWindowWritesTheKeptWork)
{
    auto path = dir / "trip.md";
    test::write_file(path, "# Trip\n");
    auto note = note::doc::Doc::create({ path, "# Trip\n", std::nullopt });
    note::doc::DocView view;
    auto before = note.begin_edit(view);
    (void)note.type_over_selection(view, "x", {});
    (void)note.finish_edit(before);
    app::document::keep_note(app, std::move(note));
    auto closed = test::send(app, app::msg::WindowClosed { first.window });
    EXPECT_EQ(closed.exits, 1u);
    auto backup = app::unsaved::read_backup(test::read_file(dir / "unsaved.json"));
    ASSERT_TRUE(backup);
    ASSERT_EQ(backup.value().notes.size(), 1u);
    EXPECT_EQ(backup.value().notes[0].path, path);
    EXPECT_EQ(backup.value().notes[0].base, "# Trip\n");
    EXPECT_NE(backup.value().notes[0].text, "# Trip\n");
}

TEST_F(DocumentFixture, AFullDiskAtTheLastCloseKeepsTheWindowOpenAndSaysSo)
{
    auto const note = dir / "trip.md";
    test::write_file(note, "# Trip\n");
    (void)run(app.open_path(first, note));
    pane().note = edited_trip(note, " older");
    ASSERT_TRUE(app::unsaved::store_now(app));
    auto const older = test::read_file(dir / "unsaved.json");
    pane().note = edited_trip(note, " older and a long paste " + std::string(2000, 'x'));
    // The disk has no room for more than the store already there.
    auto full = test::with_file_size_limit(older.size(), [&] { return window_close(); });
    EXPECT_EQ(full.closes, 0u);
    EXPECT_EQ(full.dialogs, 1u) << "Could not keep the unsaved work";
    EXPECT_FALSE(app.windows.at(first.window).closing);
    EXPECT_FALSE(app.quitting);
    EXPECT_TRUE(pane().note_has_unsaved_changes());
    EXPECT_EQ(test::read_file(dir / "unsaved.json"), older);
    // With room again the close stores the whole work and goes.
    auto closed = window_close();
    EXPECT_EQ(closed.closed, std::vector { first.window });
    EXPECT_NE(test::read_file(dir / "unsaved.json").find("a long paste"), std::string::npos);
}

// Every road that ends the program with work that cannot be kept (the window's close,
// Exit, the close of its last document's start page) keeps the windows open and asks;
// "Cancel" leaves them so, and asking again asks again; the quit chosen all the same
// ends the program without the work, the older store left as it was.
TEST_F(DocumentFixture, AQuitWhoseWorkCannotBeKeptAsksAndTheAnswerDecides)
{
    using ::command::Kind;
    auto const note = dir / "trip.md";
    test::write_file(note, "# Trip\n");
    struct Road {
        char const* name;
        std::function<test::Effects()> quit;
    };
    std::vector<Road> const roads {
        { "the window's close", [&] { return window_close(); } },
        { "Exit", [&] { return test::send(app, app::msg::Command { ::command::Command::of(Kind::Quit) }); } },
        { "Ctrl+W on the start page", [&] {
             (void)run(app::document::show_chooser(app, first));
             return run(app::command::run(app, first, ::command::Command::of(Kind::Close)));
         } },
    };
    for (auto const& road : roads) {
        SCOPED_TRACE(road.name);
        reopen_after_exit();
        app::document::keep_note(app, edited_trip(note, " older"));
        ASSERT_TRUE(app::unsaved::store_now(app));
        auto const older = test::read_file(dir / "unsaved.json");
        app.saving.kept_notes.clear();
        app::document::keep_note(app, edited_trip(note, " older and a long paste " + std::string(2000, 'x')));
        // The disk has no room for more than the store already there.
        test::with_file_size_limit(older.size(), [&] {
            for (int attempt = 0; attempt < 2; ++attempt) {
                auto const asked = road.quit();
                EXPECT_EQ(asked.dialogs, 1u) << "asked again at the next try";
                EXPECT_EQ(asked.closes, 0u);
                EXPECT_FALSE(app.quitting);
                EXPECT_FALSE(app.windows.at(first.window).closing);
                auto const kept = test::send(app, app::msg::LoseWorkAnswered { false });
                EXPECT_EQ(kept.closes, 0u) << "Cancel keeps the window";
                EXPECT_EQ(app.saving.kept_notes.size(), 1u);
            }
            EXPECT_EQ(road.quit().dialogs, 1u);
            auto const lost = test::send(app, app::msg::LoseWorkAnswered { true });
            EXPECT_EQ(lost.closed, std::vector { first.window });
            EXPECT_EQ(test::send(app, app::msg::WindowClosed { first.window }).exits, 1u);
            return 0;
        });
        EXPECT_EQ(test::read_file(dir / "unsaved.json"), older) << "the store that worked stays";
        app.saving.kept_notes.clear();
        app.saving.quit_losing_work = false;
    }
}

TEST_F(DocumentFixture, ACardTitleBeingTypedIsKeptWhenTheBoardLeavesItsPane)
{
    using ::command::Kind;
    std::string const board = "---\nview: board\n---\n\n## To do\n\n- Card one\n- Card two\n";
    auto const path = dir / "Plan.md";
    auto const other = dir / "Other.md";
    test::write_file(other, "# Other\n");
    struct Case {
        char const* name;
        std::function<test::Effects()> leave;
    };
    std::vector<Case> const cases {
        { "another note opens in the pane", [&] { return run(app.open_path(first, other)); } },
        { "its only pane closes", [&] { return run(app::command::run(app, first, ::command::Command::of(Kind::Close))); } },
        { "its window closes", [&] { return window_close(); } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        reopen_after_exit();
        test::write_file(path, board);
        (void)run(app.open_path(first, path));
        ASSERT_TRUE(pane().note && pane().note->board);
        auto& note = *pane().note;
        auto& view = pane().note.view();
        auto const card = std::ranges::find_if(note.board->cards, [&](auto const& k) { return note.model.blocks[k.start]->text == "Card two"; });
        ASSERT_NE(card, note.board->cards.end());
        (void)note::board::begin_card_edit(note, view, card->id, false);
        note.board->title_edit->text = "Card two TWO";
        EXPECT_TRUE(note.has_unsaved_changes()) << "the title shows the unsaved dot while the title is typed";
        auto const left = c.leave();
        ASSERT_EQ(app.saving.kept_notes.size(), 1u);
        EXPECT_NE(app.saving.kept_notes[0].current_text().find("- Card two TWO\n"), std::string::npos) << app.saving.kept_notes[0].current_text();
        EXPECT_EQ(test::read_file(path), board);
        if (left.closes) {
            // The program ends with the title in the unsaved work.
            (void)test::send(app, app::msg::WindowClosed { first.window });
            EXPECT_NE(test::read_file(dir / "unsaved.json").find("Card two TWO"), std::string::npos);
        }
        app.saving.kept_notes.clear();
    }
}

TEST_F(DocumentFixture, ACardTitleBeingTypedOnADraftBoardIsSavedWhenItsCloseIsAnswered)
{
    test::LocalDataDir const data(dir.path());
    auto const draft = *library::drafts_folder() / "Plan.md";
    std::filesystem::create_directories(draft.parent_path());
    test::write_file(draft, "---\nview: board\n---\n\n## To do\n\n- Card one\n");
    (void)run(app.open_path(first, draft));
    ASSERT_TRUE(pane().note && pane().note->board);
    auto& note = *pane().note;
    auto& view = pane().note.view();
    ASSERT_FALSE(note.board->cards.empty());
    (void)note::board::begin_card_edit(note, view, note.board->cards.front().id, false);
    note.board->title_edit->text = "Renamed card";
    ASSERT_EQ(window_close().dialogs, 1u) << "the changed draft is asked about";
    auto const saved = dir / "Board.md";
    (void)test::send(app, app::msg::NoteSaveAsChosen { .after = app::AfterMove::Close, .address = first, .chosen = saved, .note_path = draft });
    EXPECT_NE(test::read_file(saved).find("Renamed card"), std::string::npos) << test::read_file(saved);
}

TEST_F(DocumentFixture, OpeningAgainBringsBackTheKeptCopy)
{
    auto path = write_map("plans.tovra", "Plans");
    (void)run(app.open_path(first, path));
    add_child("Ideas");
    auto other = write_map("other.tovra", "Other");
    (void)run(app.open_path(first, other));
    ASSERT_EQ(app.saving.kept_maps.size(), 1u);
    (void)run(app.open_path(first, path));
    EXPECT_TRUE(app.saving.kept_maps.size() == 0u);
    EXPECT_TRUE(pane().map.has_unsaved_changes());
    EXPECT_NE(mindmap::serialize_map(pane().map.map).find("Ideas"), std::string::npos);
    // An untitled map with changes is never replaced: the loaded map gets a window.
    app::document::reset_pane(app, first);
    add_child("Untitled work");
    auto const windows = app.windows.size();
    (void)run(app.open_path(first, other));
    EXPECT_EQ(app.windows.size(), windows + 1);
    EXPECT_FALSE(pane().map.path);
}

}

namespace {

TEST_F(DocumentFixture, ANodeWaitingForItsMapIsRevealedInThatPaneOnly)
{
    auto map = mindmap::Map::from_main_topic("Plans");
    auto child = map.add_node("Ideas", map_style::Side::Right);
    map.attach(child, map.main_topic(), std::nullopt, map_style::Side::Right);
    auto const key = map.node(child).key;
    auto path = dir / "plans.tovra";
    test::write_file(path, mindmap::serialize_map(map));
    // Meant for another pane: it stays pending.
    PaneAddress elsewhere = first;
    elsewhere.pane.value += 7;
    app.pending_work.reveal = app::PendingWork::Reveal { path, elsewhere, key };
    (void)run(app.open_path(first, path));
    EXPECT_TRUE(app.pending_work.reveal);
    EXPECT_EQ(pane().map.selected.size(), 1u);
    app::document::reset_pane(app, first);
    app.pending_work.reveal = app::PendingWork::Reveal { path, first, key };
    (void)run(app.open_path(first, path));
    EXPECT_FALSE(app.pending_work.reveal);
    ASSERT_TRUE(pane().map.focused);
    EXPECT_EQ(pane().map.map.node(*pane().map.focused).text, "Ideas");
}

TEST_F(DocumentFixture, ANoteThatShowsTakesTheKeyboard)
{
    auto const path = dir / "Trip.md";
    test::TaskProbe probe(app::document::show_loaded_note(app, first, note::doc::Doc::create({ path, "# Trip\n\nPack\n", std::nullopt })));
    ASSERT_TRUE(pane().note);
    EXPECT_TRUE(probe.focuses(pane().note.view().page_id)) << "typing goes into the page at once";
    EXPECT_EQ(pane().note.view().selection.caret, (note::doc::DocPos { 0, 0 })) << "the caret stays where the note has it";
}

TEST_F(DocumentFixture, ANewNoteTakesTypingAtItsEnd)
{
    // Each way a note is made reports it with a message of its own.
    enum class Made { Untitled, Quick, Journal };
    struct Case {
        char const* text;
        Made made;
        std::size_t blocks;
        note::doc::DocPos caret;
    };
    // After a heading typing starts in a new block below it; after a paragraph at its end.
    Case const cases[] = {
        { "# Untitled\n", Made::Untitled, 2, { 1, 0 } },
        { "# 2026-12-17\n", Made::Quick, 2, { 1, 0 } },
        { "# Plan\n\nPack the bags\n", Made::Quick, 2, { 1, 13 } },
        { "# 24.12.2026\n", Made::Journal, 2, { 1, 0 } },
        { "# 24.12.2026\n\nMood\n", Made::Journal, 2, { 1, 4 } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        auto const path = dir / ("Made " + std::to_string(&c - cases) + ".md");
        test::write_file(path, c.text);
        app::FileResult<app::Path> made { path };
        switch (c.made) {
        case Made::Untitled:
            (void)test::send(app, app::msg::UntitledNoteCreated { first, std::move(made) });
            break;
        case Made::Quick:
            (void)test::send(app, app::msg::QuickNoteCreated { first, std::move(made) });
            break;
        case Made::Journal:
            (void)test::send(app, app::msg::NoteCreated { first, std::move(made) });
            break;
        }
        ASSERT_TRUE(pane().note);
        auto const& note = *pane().note;
        auto& view = pane().note.view();
        EXPECT_EQ(note.model.blocks.size(), c.blocks);
        EXPECT_EQ(view.selection, note::doc::DocSelection::at(c.caret));
        EXPECT_FALSE(app.pending_work.new_note) << "the request is used once";
        EXPECT_FALSE(note.has_unsaved_changes()) << "nothing was typed yet";
    }
}

// A note leaving its pane is kept unless its text is its file's byte for byte: blank
// lines added at its end are a change like any other.
// A kept note whose path has become a folder (with no ".md" to tell it by) is still
// the note: every road that opens a path shows its kept text, and its save says the
// path is a folder and keeps the edits. A row per road.
TEST_F(DocumentFixture, AKeptNoteWhosePathIsNowAFolderOpensAsTheNote)
{
    struct Road {
        char const* name;
        std::function<app::Task(app::Path const&)> open;
    };
    std::vector<Road> const roads {
        { "its Recent row or a palette's entry", [&](app::Path const& path) { return app.open_path(first, path); } },
        { "a new tab", [&](app::Path const& path) { return app::document::open_in_new_tab(app, first.window, path); } },
    };
    for (auto const& road : roads) {
        SCOPED_TRACE(road.name);
        auto const path = dir / road.name;
        std::filesystem::create_directory(path);
        app::document::keep_note(app, edited_trip(path, " kept"));
        // Recent lists it as the note it is.
        app::unsaved::refresh_paths(app);
        EXPECT_EQ(app::sidebar::unsaved_kind(app.saving.unsaved_documents(), path), library::DocumentKind::Note);
        (void)run(road.open(path));
        auto const shown = app.focused_pane(first.window);
        ASSERT_TRUE(shown);
        auto* pane = app.pane(*shown);
        ASSERT_TRUE(pane->note) << "opened as a map";
        EXPECT_EQ(pane->note->current_text(), "# Trip kept\n");
        auto effects = run(app::command::save(app, *shown, app::command::SaveMode::Save));
        EXPECT_EQ(effects.dialogs, 1u) << "is now a folder: use Save As";
        EXPECT_TRUE(pane->note->has_unsaved_changes());
        EXPECT_TRUE(std::filesystem::is_directory(path));
        app::document::reset_pane(app, *shown);
    }
}

TEST_F(DocumentFixture, AKeptNoteIsComparedWithItsFileByteForByte)
{
    struct Case {
        char const* name;
        char const* file;
        char const* text; // what the note holds after the edit; none: not edited
        std::size_t kept;
    };
    Case const cases[] = {
        { "not edited", "# Untitled\n", nullptr, 0 },
        { "edited back to the file's text", "# Trip\n\nDay one\n", "# Trip\n\nDay one\n", 0 },
        { "blank lines added at the end", "# Trip\n\nDay one\n", "# Trip\n\nDay one\n\n\n", 1 },
        { "a word added", "# Trip\n\nDay one\n", "# Trip\n\nDay one two\n", 1 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        app.saving.kept_notes.clear();
        auto const path = dir / "Kept.md";
        test::write_file(path, c.file);
        auto note = note::doc::Doc::create({ path, c.file, std::nullopt });
        note::doc::DocView view;
        if (c.text) {
            note.reload_text(view, c.text);
            note.revision = note.saved_revision + 1;
        }
        app::document::keep_note(app, std::move(note));
        run_side_tasks();
        EXPECT_EQ(app.saving.kept_notes.size(), c.kept);
    }
}

TEST_F(DocumentFixture, ANewNoteFocusesItsPageAndScrollsToTheCaret)
{
    auto const path = dir / "Quick.md";
    app.pending_work.new_note = std::pair { first, path };
    test::TaskProbe probe(app::document::show_loaded_note(app, first, note::doc::Doc::create({ path, "# Quick\n", std::nullopt })));
    ASSERT_TRUE(pane().note);
    EXPECT_TRUE(probe.focuses(pane().note.view().page_id));
    EXPECT_FALSE(pane().note->has_unsaved_changes()) << "the empty block below the heading is no change of the note";
    // The same note opened again, not just made, keeps its caret where it was.
    test::TaskProbe again(app::document::show_loaded_note(app, first, note::doc::Doc::create({ path, "# Quick\n", std::nullopt })));
    EXPECT_EQ(pane().note->model.blocks.size(), 1u);
}


// Bytes of a note that are not text are written back as they were read, wherever the
// user types.
TEST_F(DocumentFixture, ASavedNoteKeepsTheBytesThatAreNotText)
{
    using namespace std::string_literals;
    struct Case {
        char const* name;
        std::string file;
        std::string block; // the text of the block typed into
        std::size_t offset;
        std::string typed;
        std::string written;
    };
    Case const cases[] = {
        { "before a NUL", "Line one\0hidden"s, "Line one\0hidden"s, 0, "typed ", "typed Line one\0hidden"s },
        { "after a NUL", "Line one\0hidden"s, "Line one\0hidden"s, 15, " typed", "Line one\0hidden typed"s },
        { "four NULs alone", "\0\0\0\0"s, "\0\0\0\0"s, 0, "typed", "typed\0\0\0\0"s },
        { "in another paragraph", "Line one\0hidden\n\nSecond \x01\x7f\n"s, "Second \x01\x7f"s, 6, " typed",
            "Line one\0hidden\n\nSecond typed \x01\x7f\n"s },
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        auto const path = dir / "Bytes.md";
        test::write_file(path, c.file);
        (void)run(app.open_path(first, path));
        ASSERT_TRUE(pane().note);
        auto& note = *pane().note;
        auto& view = pane().note.view();
        auto const& blocks = note.model.blocks;
        auto const block = std::find_if(blocks.begin(), blocks.end(), [&](auto const& b) { return b->text == c.block; });
        ASSERT_NE(block, blocks.end());
        auto before = note.begin_edit(view);
        note.set_selection(view, note::doc::DocSelection::at({ std::uint64_t(block - blocks.begin()), c.offset }));
        (void)note.type_over_selection(view, c.typed, {});
        (void)note.finish_edit(before);
        (void)run(app::command::save(app, first, app::command::SaveMode::Save));
        EXPECT_EQ(test::read_file(path), c.written);
        pane().note.reset();
    }
}

// Every save of a note writes its text on the blocking pool from the note's content as
// it stood when the save started: the main thread, which takes the keys, only takes
// that content (and the answer), whatever the note's size. A 4 MB paragraph typed into
// at both ends, saved by the save command, by save-all and into a chosen file; typing
// goes on before the write runs and stays unsaved.
// A paragraph of 4 MB of words, one line.
std::string long_paragraph()
{
    std::string words;
    std::mt19937 random(7);
    static constexpr std::string_view WORDS[] = { "the", "release", "plan", "build", "takes", "minutes", "of", "and" };
    while (words.size() < (4u << 20))
        (words += WORDS[random() % std::size(WORDS)]) += ' ';
    words.back() = '\n';
    return words;
}

// Replaces the text from `offset` to `end` of the note's first block as one edit.
void type_at(note::doc::Doc& note, std::size_t offset, std::size_t end, std::string_view text)
{
    note::doc::DocView view;
    auto before = note.begin_edit(view);
    note.set_selection(view, note::doc::DocSelection { { 0, offset }, { 0, end } });
    (void)note.type_over_selection(view, text, {});
    (void)note.finish_edit(before);
}

TEST_F(DocumentFixture, ASaveWritesTheNoteOffTheMainThreadAsItWasTyped)
{
    auto const words = long_paragraph();
    struct Road {
        char const* name;
        std::function<app::Task(App&, app::Path const&, app::Path const&)> save;
        char const* written_to;
    };
    std::vector<Road> const roads {
        { "the save command", [&](App& a, app::Path const&, app::Path const&) { return app::command::save(a, first, app::command::SaveMode::Save); }, "Long.md" },
        { "save all", [](App& a, app::Path const&, app::Path const&) { return app::command::save_all(a); }, "Long.md" },
        { "save as", [&](App& a, app::Path const& path, app::Path const& chosen) {
             return a.update(app::Message(app::msg::NoteSaveAsChosen { .after = app::AfterMove::Reopen, .address = first, .chosen = chosen, .note_path = path }));
         },
            "Chosen.md" },
    };
    for (auto const& road : roads) {
        SCOPED_TRACE(road.name);
        auto const path = dir / "Long.md";
        auto const chosen = dir / "Chosen.md";
        std::filesystem::remove(chosen);
        test::write_file(path, words);
        pane().note = note::doc::Doc::create({ path, words, std::nullopt });
        auto& note = *pane().note;
        type_at(note, 0, 0, "WWWW ");
        auto const end = note.model.blocks[0]->text.size();
        type_at(note, end, end, " WWWW");
        std::string const typed = "WWWW " + words.substr(0, words.size() - 1) + " WWWW\n";

        std::optional<app::Task> task;
        auto const started = test::work_of([&] { task = road.save(app, path, chosen); });
        type_at(note, 0, 0, "later ");
        test::TaskProbe probe(std::move(*task));
        std::vector<app::Message> answers;
        auto const written = test::work_of([&] { answers = probe.messages(); });
        auto const file = test::read_file(dir / road.written_to);
        // Megabytes of text are compared without printing them.
        EXPECT_TRUE(file == typed) << "the text as it stood when the save started: " << file.size() << " bytes for " << typed.size() << ", "
                                   << file.substr(0, 32) << " … " << file.substr(file.size() - std::min<std::size_t>(file.size(), 32));
        EXPECT_TRUE(test::less_than(started, 0.05, written)) << "the main thread took " << started.instructions.value_or(0) << " instructions and "
                                                             << started.allocated << " bytes, the write " << written.instructions.value_or(0)
                                                             << " and " << written.allocated;
        for (auto& answer : answers)
            (void)run(app.update(std::move(answer)));
        EXPECT_TRUE(pane().note && pane().note->has_unsaved_changes()) << "what was typed after the save started is still to save";
        pane().note.reset();
    }
}

// A note with changes that leaves its pane is kept, and whether it still differs from
// its file is found by writing its text on the blocking pool: the main thread only hands
// over its content, whatever the note's size. Every way a note leaves a pane, with a
// 4 MB paragraph typed into at both ends (kept) and one typed into and back (it is its
// file's again, saved as the keys come, so nothing is weighed and it goes).
TEST_F(DocumentFixture, ANoteLeavingItsPaneIsWeighedOffTheMainThread)
{
    auto const words = long_paragraph();
    struct Road {
        char const* name;
        std::function<app::Task(App&)> leave;
    };
    std::vector<Road> const roads {
        { "its pane is closed", [&](App& a) {
             app::document::reset_pane(a, first);
             return app::Task::none();
         } },
        { "another note shows in its pane",
            [&](App& a) { return app::document::show_loaded_note(a, first, note::doc::Doc::create({ dir / "Other.md", "# Other\n", std::nullopt })); } },
        { "its pane shows the map", [&](App& a) {
             app::document::show_pane_map(a, first);
             return app::Task::none();
         } },
    };
    struct Edit {
        char const* name;
        bool typed_back;
        std::size_t kept;
    };
    Edit const edits[] = { { "typed at both ends", false, 1 }, { "typed and typed back", true, 0 } };
    for (auto const& road : roads)
        for (auto const& edit : edits) {
            SCOPED_TRACE(std::string(road.name) + ", " + edit.name);
            auto const path = dir / "Long.md";
            test::write_file(path, words);
            app.saving.kept_notes.clear();
            pane().note = note::doc::Doc::create({ path, words, std::nullopt });
            auto& note = *pane().note;
            type_at(note, 0, 0, "WWWW ");
            auto const end = note.model.blocks[0]->text.size();
            type_at(note, end, end, " WWWW");
            if (edit.typed_back) {
                type_at(note, 0, 5, "");
                type_at(note, end - 5, end, "");
            }
            ASSERT_EQ(note.has_unsaved_changes(), !edit.typed_back);

            std::optional<app::Task> task;
            auto const left = test::work_of([&] { task = road.leave(app); });
            test::TaskProbe probe(app::Task::batch(std::move(*task), app::Task::batch(std::exchange(app.side_tasks, {}))));
            std::vector<app::Message> answers;
            auto const weighed = test::work_of([&] { answers = probe.messages(); });
            EXPECT_TRUE(edit.typed_back || test::less_than(left, 0.05, weighed)) << "the main thread took " << left.instructions.value_or(0) << " instructions and "
                                                              << left.allocated << " bytes, the job " << weighed.instructions.value_or(0) << " and "
                                                              << weighed.allocated;
            for (auto& answer : answers)
                (void)run(app.update(std::move(answer)));
            EXPECT_EQ(app.saving.kept_notes.size(), edit.kept);
            pane().note.reset();
        }
}

}

// Every road on which a note's content is replaced by a text made elsewhere: it is read
// again after its file changed, a second pane shows the file another pane saved, a
// revert takes the file back, and a save merges a change it found on disk, with keys
// typed during the save and without. Writing the note to compare it and parsing the new
// text run on the blocking pool; the main thread only hands them over and takes the
// answer. A key typed while that job runs is kept: the late answer is not taken over it
// (a merge is made again with the key). The 4 MB paragraph, a short one after it that
// the disk's change touches.
TEST_F(DocumentFixture, ATextReplacingANoteIsMadeReadyOffTheMainThread)
{
    auto const words = long_paragraph();
    auto const path = dir / "Long.md";
    std::string const file = words + "\nEnd\n";
    std::string const on_disk = words + "\nEnd, from disk\n";
    std::string const typed = "WWWW " + words.substr(0, words.size() - 1) + " WWWW\n\nEnd\n";
    std::string const typed_on_disk = "WWWW " + words.substr(0, words.size() - 1) + " WWWW\n\nEnd, from disk\n";
    struct Road {
        char const* name;
        bool edited;
        bool saves;
        std::string typed_during_save;
        std::function<app::Task(App&)> start;
        std::string note; // the note after
        std::string keyed; // the note after, a key typed while the job ran
        std::string file;
    };
    // The text read from disk, handed over as the reading job hands it.
    std::string read;
    auto reread = [&](App& a) { return a.update(app::Message(app::msg::NoteReread { first, app::LoadedNote { path, std::move(read), std::nullopt } })); };
    auto revert = [&](App& a) { return a.update(app::Message(app::msg::NoteReverted { first, app::LoadedNote { path, std::move(read), std::nullopt } })); };
    auto save = [&](App& a) { return app::command::save(a, first, app::command::SaveMode::Save); };
    std::vector<Road> const roads {
        { "read again after its file changed", false, false, "", reread, on_disk, "K" + file, on_disk },
        { "reverted", true, false, "", revert, on_disk, "K" + typed, on_disk },
        { "saved as the disk changed, nothing typed meanwhile", true, true, "", save, typed_on_disk, "K" + typed_on_disk, typed_on_disk },
        { "saved as the disk changed, typed meanwhile", true, true, "later ", save, "later " + typed_on_disk, "Klater " + typed_on_disk,
            typed_on_disk },
    };
    for (auto const& road : roads)
        for (bool const key : { false, true }) {
            SCOPED_TRACE(std::string(road.name) + (key ? ", a key typed while the job runs" : ""));
            test::write_file(path, file);
            pane().note = note::doc::Doc::create({ path, file, std::nullopt });
            if (road.edited) {
                type_at(*pane().note, 0, 0, "WWWW ");
                auto const end = pane().note->model.blocks[0]->text.size();
                type_at(*pane().note, end, end, " WWWW");
            }
            auto& note = *pane().note;
            if (!road.saves) {
                test::write_file(path, on_disk);
                read = on_disk;
            }

            std::optional<app::Task> task;
            auto main = test::work_of([&] { task = road.start(app); });
            test::Work jobs;
            auto add = [](test::Work& sum, test::Work const& w) {
                sum.allocated += w.allocated;
                if (w.instructions)
                    sum.instructions = sum.instructions.value_or(0) + *w.instructions;
            };
            if (!road.typed_during_save.empty())
                type_at(*pane().note, 0, 0, road.typed_during_save);
            bool const saves = road.saves;
            // The file changes while the note is written.
            if (saves)
                test::write_file(path, on_disk);
            // The save's job, then the updates its answers take and the jobs they start.
            bool typed_key = false;
            for (int round = 0; round < 4 && task; ++round) {
                if (key && !typed_key && (round == 1 || !saves)) {
                    type_at(note, 0, 0, "K");
                    typed_key = true;
                }
                test::TaskProbe probe(std::move(*task));
                task.reset();
                std::vector<app::Message> answers;
                add(jobs, test::work_of([&] { answers = probe.messages(); }));
                if (answers.empty())
                    break;
                std::vector<app::Task> next;
                add(main, test::work_of([&] {
                    for (auto& answer : answers)
                        next.push_back(app.update(std::move(answer)));
                }));
                task = app::Task::batch(std::move(next));
            }
            if (!key) {
                EXPECT_TRUE(test::less_than(main, 0.05, jobs)) << "the main thread took " << main.instructions.value_or(0) << " instructions and "
                                                               << main.allocated << " bytes, the jobs " << jobs.instructions.value_or(0) << " and "
                                                               << jobs.allocated;
            }
            auto const shown = note.current_text();
            auto const& expected = key ? road.keyed : road.note;
            EXPECT_TRUE(shown == expected) << shown.size() << " bytes for " << expected.size() << ": " << shown.substr(0, 24) << " … "
                                           << shown.substr(shown.size() - std::min<std::size_t>(shown.size(), 24));
            EXPECT_TRUE(test::read_file(path) == road.file);
            EXPECT_EQ(note.has_unsaved_changes(), key || !road.typed_during_save.empty());
            // A revert that met a key typed meanwhile is not made, and the pane says so.
            bool const not_reverted = key && std::string_view(road.name) == "reverted";
            auto const notice = pane().shown_notice();
            EXPECT_EQ(notice && *notice == note::doc::REVERT_NOT_MADE, not_reverted);
            if (not_reverted) {
                // What the pane said stands until the note is its file's text again.
                struct Ending {
                    char const* name;
                    std::function<void()> run;
                    std::string text;
                };
                std::vector<Ending> const endings {
                    { "the revert run again with nothing typed", [&] { read = on_disk; (void)run(revert(app)); }, on_disk },
                    { "a save", [&] { type_at(note, 0, 0, "S"); pane().tell_about_note(std::string(note::doc::REVERT_NOT_MADE)); (void)run(save(app)); },
                        "S" + on_disk },
                };
                for (auto const& ending : endings) {
                    SCOPED_TRACE(ending.name);
                    ending.run();
                    EXPECT_TRUE(note.current_text() == ending.text) << note.current_text().substr(0, 24);
                    EXPECT_FALSE(note.has_unsaved_changes());
                    EXPECT_FALSE(pane().shown_notice());
                }
            }
            pane().note_notice.reset();
            pane().note.reset();
        }
}
