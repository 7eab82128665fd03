// Open documents following their files, driven headless on real temporary folders:
// which folders are watched, and what a watcher's batch re-reads.

#include "../../support/files.hpp"
#include "../../support/temp_dir.hpp"
#include "../app_driver.hpp"
#include "app/state/app.hpp"
#include "app/command_palette/model/model.hpp"
#include "app/base/msg/existence_checked.hpp"
#include "app/base/msg/moved_to_recycle_bin.hpp"
#include "app/base/msg/notebook_files_changed.hpp"
#include "app/base/msg/notebook_read.hpp"
#include "app/base/msg/open_files_changed.hpp"
#include "app/opening/watched.hpp"
#include "app/split/split.hpp"
#include "app/document/close.hpp"
#include "app/opening/opening.hpp"
#include "app/document/open.hpp"
#include "app/document/keep.hpp"
#include "app/command/handlers.hpp"
#include "mindmap/editor/message.hpp"
#include "mindmap/file.hpp"
#include "mindmap/writer.hpp"
#include "note/doc/editable.hpp"
#include "note/message.hpp"
#include "settings/settings.hpp"

#include <gtest/gtest.h>
#include <fmt/format.h>

#include <functional>

namespace {

using app::App;
using app::Path;
using app::PaneAddress;
using mindmap::editor::MapMessage;

// Checks on real files how panes, settings and lists keep up with a notebook folder: edits,
// renames and deletions from outside, the Trash, revert, and reads of the whole notebook. The
// fixture supplies one notebook and one window, whose pane is `first`. A test usually changes the
// disk, reports the change as a message or asks for a notebook read, settles the returned task
// with run() and then inspects pane, settings or dialogs. The order matters, since nothing is
// reported to the App until the test does so. Where the number of started jobs or a half-finished
// read is the point, the task goes to a probe instead, and its answers do not reach the App unless
// the test passes them on.
struct NotebookFixture : testing::Test {
    // Members are destroyed in reverse order, so the App goes before the folder that its paths
    // point into.
    test::TempDir dir;
    App app;
    PaneAddress first;
    Path notebook;

    NotebookFixture()
    {
        app.settings.onboarded = true;
        app.unsaved_file = dir / "unsaved.json";
        notebook = dir / "Notebook";
        std::filesystem::create_directories(notebook / "Sub");
        app.settings.notebooks.push_back(settings::Notebook { "", notebook });
        // The window's own task is left unsettled here; tests that open more windows mostly settle
        // theirs through run().
        auto [address, open] = app.open_window(app::Pane::new_start({}), app::WindowPlacement::Centred);
        (void)std::move(open);
        first = address;
    }
    // Gives the path back so that a test can create a map and name it in one expression.
    Path write_map(Path const& path, char const* topic)
    {
        test::write_file(path, mindmap::serialize_map(mindmap::Map::from_main_topic(topic)));
        return path;
    }
    // Returns the effects for tests that count dialogs; the others discard them and look at the
    // App's state.
    test::Effects run(app::Task task) { return test::settle(app, std::move(task)); }
    app::Pane& pane() { return *app.pane(first); }
    void add_child(std::string text)
    {
        (void)run(app.apply_map_message(first, MapMessage { MapMessage::Command { ::command::Command::of(::command::Kind::AddChild) } }));
        (void)run(app.apply_map_message(first, MapMessage { MapMessage::RenameText { std::move(text) } }));
        (void)run(app.apply_map_message(first, MapMessage { MapMessage::CommitRename {} }));
    }
    // The watcher's batch for the notebook, as its subscription sends it.
    void changed_in_notebook(std::vector<Path> paths)
    {
        // The message carries its paths as a shared pointer to a constant list, so the list is
        // complete before it is wrapped.
        auto shared = std::make_shared<std::vector<Path> const>(std::move(paths));
        (void)run(app.update(app::Message(app::msg::NotebookFilesChanged { { notebook, shared } })));
    }
    // Serialized text makes two maps comparable with each other and with the bytes that write_map
    // put on disk.
    std::string shown() { return mindmap::serialize_map(pane().map.map); }
};

TEST_F(NotebookFixture, FoldersOfOpenDocumentsOutsideTheNotebooksAreWatchedOnceEach)
{
    auto outside = dir / "Elsewhere";
    std::filesystem::create_directories(outside);
    struct Case {
        char const* name;
        std::vector<Path> opened;
        std::set<Path> folders;
    };
    // The expected sets leave out every folder inside the notebook, whether the document lies in a
    // subfolder or directly in the notebook. The two outside notes share one parent, so two opened
    // paths give one folder.
    std::vector<Case> const cases {
        { "a map inside the notebook", { notebook / "Sub" / "a.tovra" }, {} },
        { "a note outside", { outside / "n.md" }, { outside } },
        { "two notes of one outside folder", { outside / "n.md", outside / "m.md" }, { outside } },
        { "the notebook folder itself counts as inside", { notebook / "top.md" }, {} },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        App fresh;
        // Copies the settings alone: the fresh App knows the notebook but has none of the windows
        // of earlier cases.
        fresh.settings = app.settings;
        for (auto const& path : c.opened) {
            if (path.extension() == ".md")
                test::write_file(path, "# Note\n");
            else
                write_map(path, "Map");
            // Each path gets a window of its own; in a shared pane the second document would take
            // the place of the first, and its folder might no longer count.
            auto [address, open] = fresh.open_window(app::Pane::new_start({}), app::WindowPlacement::Centred);
            (void)std::move(open);
            (void)test::settle(fresh, fresh.open_path(address, path));
        }
        EXPECT_EQ(app::opening::open_document_folders(fresh), c.folders);
    }
    App untitled;
    auto [address, open] = untitled.open_window(app::Pane::new_start({}), app::WindowPlacement::Centred);
    (void)std::move(open);
    EXPECT_TRUE(app::opening::open_document_folders(untitled).empty()) << "an untitled map without a note adds nothing";
    // Asks with a path that is a parent of the notebook, so a containment check that worked the
    // wrong way round would show here.
    EXPECT_EQ(app::opening::watched_folder(app.settings, Path("/")), std::nullopt);
}

// Edited in place or replaced by a new file renamed over it, the file a link names is
// read again, as a plain note is.
TEST_F(NotebookFixture, ANoteOpenedThroughALinkFollowsTheFileItNames)
{
    auto const outside = dir / "Elsewhere";
    std::filesystem::create_directories(outside);
    auto const real = outside / "Real.md";
    struct Case {
        char const* name;
        Path link;
        bool replaced; // a new file renamed over the old one
    };
    // The target lies outside the notebook in both cases. The first link sits inside the notebook,
    // so judging by the link's own folder would find nothing to watch.
    std::vector<Case> const cases {
        { "a link in the notebook, edited in place", notebook / "Linked.md", false },
        { "a link outside, replaced", dir / "Linked.md", true },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the old text back in each round; otherwise the second case would open a file that
        // already holds the new text.
        test::write_file(real, "# Real\n\nold\n");
        std::filesystem::create_symlink(real, c.link);
        (void)run(app.open_path(first, c.link));
        ASSERT_TRUE(pane().note);
        // The folder to watch is that of the file the link names, not the one the link is in.
        EXPECT_TRUE(app::opening::open_document_folders(app).contains(outside));
        if (c.replaced) {
            // The new text is written under another name and then renamed over the old file, so
            // the link's target name now leads to a different file.
            test::write_file(outside / ".Real.md.new", "# Real\n\nnew\n");
            std::filesystem::rename(outside / ".Real.md.new", real);
        } else {
            test::write_file(real, "# Real\n\nnew\n");
        }
        // The batch names the real file and its folder; the link's path appears nowhere in it, so
        // the App has to match the note by its target.
        auto const shared = std::make_shared<std::vector<Path> const>(std::vector<Path> { real });
        (void)run(app.update(app::Message(app::msg::OpenFilesChanged { { outside, shared } })));
        ASSERT_TRUE(pane().note);
        EXPECT_EQ(pane().note->current_text(), "# Real\n\nnew\n");
        std::filesystem::remove(c.link);
        // Clears the pane so that the next case cannot pass on the note left by this one.
        pane() = app::Pane::blank();
    }
}

// A start pane closed before the notebook is read has nothing waiting for it: the read
// opens no Getting Started beside the pane that took its place.
TEST_F(NotebookFixture, AStartPaneClosedBeforeTheReadIsNotFilled)
{
    auto const tour = notebook / "Getting Started.md";
    test::write_file(tour, "# Getting Started\n");
    auto const plan = write_map(notebook / "plan.tovra", "Plan");
    // Set by hand to the state of a start that is still waiting: a pane to fill, and a document to
    // show beside it once the notebook has been read.
    app.pending_work.start_pane = first;
    app.pending_work.split_document = tour;
    (void)run(app::document::open_in_split(app, first.window, kit::core::SplitAxis::Vertical, plan));
    // With the split in place, closing the first pane leaves one behind; the count of one at the
    // end means nothing without this.
    ASSERT_EQ(app.windows.at(first.window).pane_count(), 2u);
    (void)run(app::document::close_pane_document(app, first));
    EXPECT_FALSE(app.pending_work.start_pane);
    (void)run(app.load_notebooks());
    // A read that still honoured the waiting tour would bring the count back to two.
    EXPECT_EQ(app.windows.at(first.window).pane_count(), 1u) << "no split for the tour";
}

TEST_F(NotebookFixture, AMapChangedOnDiskIsReadAgainUnlessItHoldsWorkOfItsOwn)
{
    auto path = write_map(notebook / "Sub" / "plan.tovra", "Plan");
    (void)run(app.open_path(first, path));
    // The reload finds its pane by the path, so the test makes sure the map was really opened from
    // there.
    ASSERT_EQ(pane().map.path, path);

    write_map(path, "Plan from elsewhere");
    // Batches may name folders too; the entry for Sub must not keep the map beside it from being
    // read.
    changed_in_notebook({ notebook / "Sub", path });
    EXPECT_EQ(shown(), test::read_file(path));
    EXPECT_FALSE(pane().map.has_unsaved_changes());

    // Both changed: the file keeps its version, the pane its own.
    add_child("Mine");
    // Taken before the file changes, so the later comparisons show that neither the foreign
    // version nor the save altered the pane's map.
    auto mine = shown();
    write_map(path, "Theirs");
    changed_in_notebook({ path });
    EXPECT_EQ(shown(), mine);
    EXPECT_TRUE(pane().map.has_unsaved_changes());
    // The other half of the conflict: keeping the pane's version must not write it over the
    // foreign one.
    EXPECT_NE(test::read_file(path).find("Theirs"), std::string::npos);

    // The echo of the pane's own save keeps the map with its selection.
    (void)run(app::command::save(app, first, app::command::SaveMode::Save));
    ASSERT_FALSE(pane().map.has_unsaved_changes());
    // The file now holds what the pane saved. Reading it in as a new map would give the same text
    // but could lose the selection, hence the check on both.
    changed_in_notebook({ path });
    EXPECT_EQ(shown(), mine);
    EXPECT_FALSE(pane().map.selected.empty()) << "the selection stays";
}

TEST_F(NotebookFixture, ANoteChangedOnDiskIsReadAgainUnlessEdited)
{
    auto path = notebook / "note.md";
    test::write_file(path, "# One\n");
    (void)run(app.open_path(first, path));
    ASSERT_TRUE(pane().note);
    test::write_file(path, "# Two\n");
    changed_in_notebook({ path });
    EXPECT_EQ(pane().note->current_text(), "# Two\n");

    // The revision stands for an edit here without touching the text, so a note that wrongly
    // reloaded would show "# Three\n" and not "# Two\n".
    pane().note->revision += 1; // an edit not saved yet
    test::write_file(path, "# Three\n");
    changed_in_notebook({ path });
    EXPECT_EQ(pane().note->current_text(), "# Two\n");
}

TEST_F(NotebookFixture, ANewNoteReadAgainAsItsFileReadsKeepsItsCaretBelowTheHeading)
{
    // Renamed, or saved by another hand without a change, the file reads as the note does:
    // the empty block the caret waits in stays, so the typing still goes below the heading.
    auto path = notebook / "Untitled.md";
    test::write_file(path, "# Untitled\n");
    // Marks the path as a new note for this pane, which is what gives it an empty block below its
    // heading when it opens.
    app.pending_work.new_note = std::pair { first, path };
    (void)run(app.open_path(first, path));
    ASSERT_TRUE(pane().note);
    // The file holds one heading only, so the second block exists in the note alone and a plain
    // reload would lose it.
    ASSERT_EQ(pane().note->model.blocks.size(), 2u);
    changed_in_notebook({ path });
    EXPECT_EQ(pane().note->model.blocks.size(), 2u);
    // Block 1, offset 0: the start of the empty block, since block 0 is the heading.
    EXPECT_EQ(pane().note.view().selection, note::doc::DocSelection::at({ 1, 0 }));
    EXPECT_FALSE(pane().note->has_unsaved_changes());

    // A file that reads otherwise is taken.
    test::write_file(path, "# Untitled\n\nMilk\n");
    changed_in_notebook({ path });
    EXPECT_EQ(pane().note->current_text(), "# Untitled\n\nMilk\n");
}

TEST_F(NotebookFixture, AnAnswerForAPaneThatWasGivenAnotherMapIsDropped)
{
    auto path = write_map(notebook / "a.tovra", "A");
    auto other = write_map(notebook / "b.tovra", "B");
    (void)run(app.open_path(first, path));
    write_map(path, "A again");
    // Started while the pane shows a.tovra and settled only after b.tovra was opened, so the
    // answer meets a pane that no longer shows the map it was read for.
    auto task = app::opening::reload_changed(app, { path });
    (void)run(app.open_path(first, other));
    (void)run(std::move(task));
    EXPECT_EQ(shown(), test::read_file(other));
}

TEST_F(NotebookFixture, RequestsDuringARunningReadGiveExactlyOneMoreRead)
{
    test::write_file(notebook / "a.md", "# A\n");
    // The answer is held here and not passed to the App, which therefore takes the read as still
    // running.
    auto first_read = test::TaskProbe(app.load_notebook(notebook)).messages();
    ASSERT_EQ(first_read.size(), 1u);
    // None of the ten requests may start a read of its own; they are only remembered.
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(test::TaskProbe(app.load_notebook(notebook)).messages().empty());
    // With the answer delivered, the remembered requests give one read. Ten would repeat the same
    // work, and none would miss what changed after the first read began.
    auto after = test::TaskProbe(app.update(std::move(first_read.front()))).messages();
    auto reads = std::count_if(after.begin(), after.end(), [](auto const& m) { return m.kind() == app::MessageKind::NotebookRead; });
    EXPECT_EQ(reads, 1);
    ASSERT_TRUE(app.library);
    EXPECT_EQ(app.library->notebooks.size(), 1u);

    // Its folder gone from the settings meanwhile, the answer adds nothing.
    app.settings.notebooks.clear();
    // Dropped so that a library present at the end could only have been built from the late
    // answer.
    app.library.reset();
    for (auto& m : after)
        if (m.kind() == app::MessageKind::NotebookRead)
            (void)app.update(std::move(m));
    EXPECT_FALSE(app.library);
    // The read must be taken off the running list even though its result is refused, or later
    // requests for the folder would go on waiting for it.
    EXPECT_TRUE(app.reads.loading.empty());
}


// Settings saves and notebook reads are the jobs these handlers start.
std::size_t blocking_jobs(app::Task task)
{
    // Counts jobs by their kind. Nothing is fed back to the App, so follow-up work that an answer
    // would start is not included.
    return test::TaskProbe(std::move(task)).count<kit::core::task::Blocking>();
}

TEST_F(NotebookFixture, AFolderRenamedOutsideIsFollowedByDocumentsSettingsAndTheRecentList)
{
    auto note = notebook / "Sub" / "inner.md";
    test::write_file(note, "# Inner\n");
    (void)run(app.open_path(first, note));
    ASSERT_TRUE(pane().note);
    // Nothing is renamed on disk in this test; following a move is checked on the remembered paths
    // alone.
    auto moved = notebook / "Moved";
    // One path below the moved folder and one beside it: Sub/Deeper must become Moved/Deeper,
    // while Other has to stay as it is.
    app.settings.folded = { notebook / "Sub" / "Deeper", notebook / "Other" };
    app.settings.favorites = { note, notebook / "Other" / "x.md" };
    app.settings.journals = { notebook / "Sub" };
    // The moved note was opened last; its new path was opened before under that name.
    app.settings.recent = { { note, {} }, { moved / "inner.md", {} }, { notebook / "top.md", {} } };

    // Several lists change in one call, and a separate save for each of them would show as a count
    // above one.
    EXPECT_EQ(blocking_jobs(app.follow_moved_path(notebook / "Sub", moved)), 1u) << "one save for the favourite, the journal and the recent entry";
    EXPECT_EQ(pane().note->path, moved / "inner.md");
    EXPECT_TRUE(app.settings.folded.contains(moved / "Deeper"));
    EXPECT_TRUE(app.settings.folded.contains(notebook / "Other"));
    EXPECT_EQ(app.settings.favorites, (std::vector<Path> { moved / "inner.md", notebook / "Other" / "x.md" }));
    EXPECT_EQ(app.settings.journals, std::vector<Path> { moved });
    // Three entries go in. The first becomes Moved/inner.md and then equals the second, so one of
    // the two is dropped and top.md moves up to index 1.
    ASSERT_EQ(app.settings.recent.size(), 2u) << "one entry per path, the newer kept";
    EXPECT_EQ(app.settings.recent[0].path, moved / "inner.md");
    EXPECT_EQ(app.settings.recent[1].path, notebook / "top.md");

    // A path that no list and no pane holds changes nothing, so there is nothing to save.
    EXPECT_EQ(blocking_jobs(app.follow_moved_path(dir / "Nowhere", dir / "Else")), 0u) << "nothing remembers it";
}

TEST_F(NotebookFixture, ANoteSavedUnderAnotherNameOpensThereAndTheNotebookIsReadAgain)
{
    auto note = notebook / "old.md";
    test::write_file(note, "# Same text\n");
    (void)run(app.open_path(first, note));
    test::write_file(notebook / "new.md", "# Same text\n");
    // The revision passed is the note's current one, so there are no edits made since the save
    // that would have to be kept.
    EXPECT_EQ(blocking_jobs(app::document::document_moved(app, first, note, app::AfterMove::Reopen, notebook / "new.md", pane().note->revision)), 1u) << "the notebook read; the note is read by a task of its own kind";
    // The probe does not give the read note to the App, so the pane is seen here between letting
    // go of the old note and receiving the new one.
    EXPECT_FALSE(pane().note) << "the old note left the pane";
}

TEST_F(NotebookFixture, ANoteRenamedBehindTheAppsBackStaysOpenUnderItsNewName)
{
    auto note = notebook / "old.md";
    test::write_file(note, "# Same text\n");
    (void)run(app.open_path(first, note));
    ASSERT_TRUE(pane().note);
    std::filesystem::rename(note, notebook / "new.md");
    // The watcher reports a rename as two changed paths with nothing to tie them together; the App
    // has to find out itself that new.md is the old note.
    changed_in_notebook({ note, notebook / "new.md" });
    EXPECT_EQ(pane().note->path, notebook / "new.md");
}

TEST_F(NotebookFixture, RecyclingAFolderClosesWhatWasInsideIt)
{
    auto folder = notebook / "Sub";
    auto map = write_map(folder / "plan.tovra", "Plan");
    auto note = folder / "note.md";
    test::write_file(note, "# Note\n");
    (void)run(app.open_path(first, map));
    auto [second, open] = app.open_window(app::Pane::new_start({}), app::WindowPlacement::System);
    (void)run(std::move(open));
    (void)run(app.open_path(second, map));
    auto [third, open_third] = app.open_window(app::Pane::new_start({}), app::WindowPlacement::System);
    (void)run(std::move(open_third));
    (void)run(app.open_path(third, note));
    // The note must be open before the folder goes, or its absence afterwards would prove nothing.
    ASSERT_TRUE(app.pane(third)->note);
    // One favourite inside the recycled folder and one outside it, to show that only the first is
    // removed.
    app.settings.favorites = { note, notebook / "top.md" };

    (void)run(app.update(app::Message(app::msg::MovedToRecycleBin { folder })));
    EXPECT_FALSE(app.pane(third)->note) << "the note shown from inside is closed";
    EXPECT_FALSE(pane().map.path) << "both panes of the map become start panes";
    EXPECT_FALSE(app.pane(second)->map.path);
    EXPECT_TRUE(app.pane(second)->shows_chooser());
    EXPECT_EQ(app.settings.favorites, std::vector<Path> { notebook / "top.md" });
    app.settings.favorites = { notebook / "top.md" };
    // Calls the handler directly with a folder that holds nothing remembered. A second job would
    // be a settings save without a reason.
    EXPECT_EQ(blocking_jobs(app::opening::recycled(app, dir / "Unrelated")), 1u) << "no favourite inside: the notebook read alone";
}

// A note sent to the Trash leaves the start page in every pane that showed it, whatever
// the pane held under it: never the empty map it hid, nor a map shown there earlier with
// that map's old notice; a note shown as a card over its map leaves that map.
TEST_F(NotebookFixture, APaneWhoseNoteWentToTheTrashShowsTheStartPage)
{
    struct Case {
        char const* name;
        // The note opened in `first` (and more panes); the panes that show it.
        std::function<std::vector<app::PaneAddress>(NotebookFixture&, Path const&)> open;
        // False only for the card, where the map beneath was what the pane showed and therefore
        // stays.
        bool start_page;
    } const cases[] = {
        { "opened on the start page", [](NotebookFixture& f, Path const& note) {
             (void)f.run(f.app.open_path(f.first, note));
             return std::vector { f.first };
         },
            true },
        { "opened over a map that showed a notice", [](NotebookFixture& f, Path const& note) {
             (void)f.run(f.app.open_path(f.first, f.write_map(f.notebook / "plan.tovra", "Plan")));
             // Planted by hand: if closing the note merely uncovered the map, this old notice
             // would come back into view.
             f.pane().map.notice = "The map changed on disk ten minutes ago";
             (void)f.run(f.app.open_path(f.first, note));
             return std::vector { f.first };
         },
            true },
        { "shown in two windows", [](NotebookFixture& f, Path const& note) {
             (void)f.run(f.app.open_path(f.first, note));
             auto [second, open] = f.app.open_window(app::Pane::new_start({}), app::WindowPlacement::System);
             (void)f.run(std::move(open));
             (void)f.run(f.app.open_path(second, note));
             return std::vector { f.first, second };
         },
            true },
        { "a card over its map", [](NotebookFixture& f, Path const& note) {
             (void)f.run(f.app.open_path(f.first, f.write_map(f.notebook / "plan.tovra", "Plan")));
             (void)f.run(f.app.open_path(f.first, note));
             // Turns the note into a card over its map. Apart from the planted notice, this flag
             // is all that sets the case apart from the one that opened a note over a map.
             f.pane().note_panel = true;
             return std::vector { f.first };
         },
            false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto const folder = notebook / "Sub";
        auto const note = folder / "note.md";
        // The folder is removed at the end of each round, and the fixture made it only once.
        std::filesystem::create_directories(folder);
        test::write_file(note, "# Note\n");
        auto const panes = c.open(*this, note);
        for (auto const& address : panes)
            ASSERT_TRUE(app.pane(address)->note);
        (void)run(app.update(app::Message(app::msg::MovedToRecycleBin { folder })));
        for (auto const& address : panes) {
            auto const& shown = *app.pane(address);
            EXPECT_FALSE(shown.note);
            EXPECT_EQ(shown.shows_chooser(), c.start_page);
            // The path is the reverse of the start page: gone where the chooser shows, still there
            // under the card. The map plan.tovra lies directly in the notebook, outside the
            // recycled Sub, so it has no reason to close.
            EXPECT_EQ(shown.map.path.has_value(), !c.start_page);
            if (c.start_page)
                EXPECT_FALSE(shown.shown_notice()) << "no old notice";
        }
        std::filesystem::remove_all(folder);
    }
}

// Every way a document's file goes away ends alike in every pane that shows it: a saved
// document leaves the start page with no old notice; one with unsaved changes gone
// outside stays open, told once that its file went and that saving puts it back, which
// it does (or, its folder gone too, that Save As keeps it). A program that saves by deleting the file and writing it again closes nothing.
TEST_F(NotebookFixture, EveryWayADocumentGoesAwayEndsAlike)
{
    struct Road {
        char const* name;
        // Takes the file away (or back) and reports it as the program learns of it.
        std::function<void(App&, Path const& file, Path const& folder, Path const& outside)> take;
        bool gone;
        // Unsaved work goes with it: the Trash holds its text.
        bool unsaved_goes;
        // The folder went with the file.
        bool folder_gone { false };
    };
    // Takes the App as a parameter because every combination below builds its own.
    auto batch = [](App& app, Path const& notebook, std::vector<Path> paths) {
        auto shared = std::make_shared<std::vector<Path> const>(std::move(paths));
        (void)test::settle(app, app.update(app::Message(app::msg::NotebookFilesChanged { { notebook, shared } })));
    };
    auto const notebook_folder = notebook;
    // The flags after each action read: the file is gone, unsaved work goes with it, and the
    // folder went too. Only the Trash sets the second, and only the outside delete of the folder
    // sets the third, which changes the notice and rules out a plain save.
    Road const roads[] = {
        { "the Trash from the sidebar", [](App& app, Path const&, Path const& folder, Path const&) {
             // Removed on disk before the message, which arrives only once the move is done.
             std::filesystem::remove_all(folder);
             (void)test::settle(app, app.update(app::Message(app::msg::MovedToRecycleBin { folder })));
         },
            true, true },
        { "an outside delete of the file", [&](App& app, Path const& file, Path const&, Path const&) {
             std::filesystem::remove(file);
             batch(app, notebook_folder, { file });
         },
            true, false },
        { "an outside delete of its folder", [&](App& app, Path const&, Path const& folder, Path const&) {
             std::filesystem::remove_all(folder);
             batch(app, notebook_folder, { folder });
         },
            true, false, true },
        { "a move out of every notebook", [&](App& app, Path const& file, Path const&, Path const& outside) {
             // The target folder belongs to no notebook, so to the App this looks like a deletion
             // and not like a rename it could follow.
             std::filesystem::rename(file, outside / file.filename());
             batch(app, notebook_folder, { file });
         },
            true, false },
        { "a save by another program that deletes and writes the file", [&](App& app, Path const& file, Path const&, Path const&) {
             // The bytes go back unchanged before the batch is sent, so the App hears of a change
             // while the file is in place again.
             auto const bytes = test::read_file(file);
             std::filesystem::remove(file);
             test::write_file(file, bytes);
             batch(app, notebook_folder, { file });
         },
            false, false },
    };
    // Five roads, each for a note and a map, saved and unsaved, in one window and in two: 40
    // combinations, every one starting from fresh folders and a fresh App.
    for (auto const& road : roads)
        for (bool const is_note : { true, false })
            for (bool const unsaved : { false, true })
                for (bool const two_windows : { false, true }) {
                    SCOPED_TRACE(fmt::format("{}, {}, {}, {}", road.name, is_note ? "a note" : "a map", unsaved ? "unsaved" : "saved", two_windows ? "two windows" : "one pane"));
                    auto const folder = notebook / "Gone";
                    auto const outside = dir / "Elsewhere";
                    std::filesystem::create_directories(folder);
                    std::filesystem::create_directories(outside);
                    auto const file = is_note ? folder / "note.md" : folder / "Plan.tovra";
                    if (is_note)
                        test::write_file(file, "# Note\n");
                    else
                        write_map(file, "Plan");
                    // Hides the fixture's App of the same name, which is why the settings are
                    // taken through this->app.
                    App app;
                    app.settings = this->app.settings;
                    app.unsaved_file = dir / "unsaved-roads.json";
                    std::vector<PaneAddress> panes;
                    for (int i = 0; i < (two_windows ? 2 : 1); ++i) {
                        auto [address, open] = app.open_window(app::Pane::new_start({}), app::WindowPlacement::System);
                        (void)test::settle(app, std::move(open));
                        (void)test::settle(app, app.open_path(address, file));
                        // A map shows in one pane: opened again, it stays where it was.
                        auto const* shown = app.pane(address);
                        // Keeps only the panes that really show the file. A pane with a note is
                        // judged by the note's path, any other by its map's.
                        if (shown->note ? shown->note->path == file : shown->map.path == file)
                            panes.push_back(address);
                    }
                    // With two windows a note is shown twice, but a map stays in the pane that had
                    // it first, so just one address is collected.
                    ASSERT_EQ(panes.size(), two_windows && is_note ? 2u : 1u);
                    if (unsaved) {
                        if (is_note) {
                            // The edit is made through the first pane only; the check further down
                            // expects every pane showing the note to count as unsaved.
                            auto& shown = *app.pane(panes.front());
                            (void)shown.note->update(shown.note.view(), note::NoteMessage::of_edit(note::edit::EditAction::insert("kept ")));
                        } else {
                            for (auto const& address : panes) {
                                (void)test::settle(app, app.apply_map_message(address, MapMessage { MapMessage::Command { ::command::Command::of(::command::Kind::AddChild) } }));
                                (void)test::settle(app, app.apply_map_message(address, MapMessage { MapMessage::RenameText { "kept" } }));
                                (void)test::settle(app, app.apply_map_message(address, MapMessage { MapMessage::CommitRename {} }));
                            }
                        }
                    }
                    // Makes sure the starting state is the one named in the trace, since the
                    // expected outcome is worked out from it.
                    for (auto const& address : panes)
                        ASSERT_EQ(app.pane(address)->shown_document_unsaved(), unsaved);

                    road.take(app, file, folder, outside);
                    // For a file deleted outside, a saved document closes and an unsaved one
                    // stays. The Trash closes both, and the file that was rewritten closes
                    // neither.
                    bool const closed = road.gone && (!unsaved || road.unsaved_goes);
                    // Built by the function that words the notice, naming the folder when that
                    // went as well, so the test does not depend on the wording.
                    auto const told = app::opening::went_away_notice(file, road.folder_gone ? folder : file);
                    for (auto const& address : panes) {
                        auto const& shown = *app.pane(address);
                        auto const notice = shown.shown_notice();
                        EXPECT_EQ(shown.shows_chooser(), closed);
                        if (closed) {
                            EXPECT_FALSE(shown.note);
                            EXPECT_FALSE(shown.map.path);
                            EXPECT_FALSE(notice) << "no old notice";
                            continue;
                        }
                        EXPECT_EQ(is_note ? shown.note && shown.note->path == file : shown.map.path == file, true) << "the document stays";
                        EXPECT_EQ(shown.shown_document_unsaved(), unsaved);
                        // Holds both ways: the notice must be there when the file is gone, and
                        // must not be there when the file was only rewritten.
                        EXPECT_EQ(notice == std::optional<std::string_view>(told), road.gone) << (notice ? *notice : "no notice");
                    }
                    // Still open although the file is gone: this is left only for unsaved work
                    // that was deleted or moved outside.
                    if (!closed && road.gone) {
                        // The same path reported again tells nothing new.
                        batch(app, notebook, { file });
                        EXPECT_EQ(app.pane(panes.front())->shown_notice(), std::optional<std::string_view>(told));
                    }
                    // Left out when the folder is gone too, as a plain save then has no folder to
                    // write into.
                    if (!closed && road.gone && !road.folder_gone) {
                        (void)test::settle(app, app::command::save(app, panes.front(), app::command::SaveMode::Save));
                        EXPECT_TRUE(std::filesystem::exists(file)) << "saving puts it back";
                        // The word comes from the edit made above, so the file that is back holds
                        // the unsaved work and not the old text.
                        EXPECT_NE(test::read_file(file).find("kept"), std::string::npos);
                        EXPECT_FALSE(app.pane(panes.front())->shown_document_unsaved());
                    }
                    // Clears both folders for the next combination. remove_all accepts a folder
                    // that is already gone, as it is after two of the roads.
                    std::filesystem::remove_all(folder);
                    std::filesystem::remove_all(outside);
                }
}

TEST_F(NotebookFixture, RevertReplacesEveryChangeButWaitsForNothingWhileASaveIsInFlight)
{
    auto path = write_map(notebook / "plan.tovra", "Plan");
    (void)run(app.open_path(first, path));
    add_child("Mine");
    ASSERT_TRUE(pane().map.has_unsaved_changes());
    // Set by hand to stand for a save that has started but not yet reported back.
    pane().map.saving = true;
    // Probed and not settled: no message at all means that no read was started which could collide
    // with the save.
    EXPECT_EQ(test::TaskProbe(app::opening::revert_pane(app, first)).messages().size(), 0u) << "a save in flight: revert does nothing";
    pane().map.saving = false;
    (void)run(app::opening::revert_pane(app, first));
    EXPECT_EQ(shown(), test::read_file(path));
    EXPECT_FALSE(pane().map.has_unsaved_changes());

    auto note = notebook / "note.md";
    test::write_file(note, "# On disk\n");
    (void)run(app.open_path(first, note));
    ASSERT_TRUE(pane().note);
    // Replaces the text directly; the raised revision below is what makes the note count as
    // unsaved.
    pane().note->reload_text(pane().note.view(), "# Edited\n");
    pane().note->revision += 1;
    (void)run(app::opening::revert_pane(app, first));
    EXPECT_EQ(pane().note->current_text(), "# On disk\n");
    EXPECT_FALSE(pane().note->has_unsaved_changes());

    // With its file gone the note cannot be read again, and the user has to be told, since revert
    // was asked for by hand.
    std::filesystem::remove(note);
    EXPECT_EQ(run(app::opening::revert_pane(app, first)).dialogs, 1u) << "Could not read the file";
}

// Revert between typing: what it discards is one undo away, and counts as unsaved again.
TEST_F(NotebookFixture, RevertingANoteIsOneUndoableStep)
{
    auto note = notebook / "note.md";
    test::write_file(note, "beans\n");
    (void)run(app.open_path(first, note));
    ASSERT_TRUE(pane().note);
    auto type = [&](char const* text) { (void)pane().note->update(pane().note.view(), note::NoteMessage::of_edit(note::edit::EditAction::insert(text))); };
    auto text = [&] { return pane().note->current_text(); };
    type("xy");
    // Compared as a whole later on, so the test need not assume where in the note the typed
    // letters land.
    std::string const typed = text();
    ASSERT_NE(typed, "beans\n");

    (void)run(app::opening::revert_pane(app, first));
    EXPECT_EQ(text(), "beans\n");
    EXPECT_FALSE(pane().note->has_unsaved_changes());
    // Typing right after the revert checks that the two stay separate steps: if they were joined,
    // the first undo below would bring back more than the text before the "z".
    type("z");
    EXPECT_NE(text().find('z'), std::string::npos);

    (void)pane().note->undo(pane().note.view());
    EXPECT_EQ(text(), "beans\n") << "the typing after the revert undone";
    (void)pane().note->undo(pane().note.view());
    EXPECT_EQ(text(), typed) << "the revert undone: the discarded text is back";
    EXPECT_TRUE(pane().note->has_unsaved_changes());
    // Undo changes the note only; the file keeps its text until a save, which is why the note
    // counts as unsaved again.
    EXPECT_EQ(test::read_file(note), "beans\n");
}

TEST_F(NotebookFixture, TheSameReadErrorTwiceShowsOneDialog)
{
    // The folder stays in the settings but is gone from disk, so every read of it fails in the
    // same way.
    std::filesystem::remove_all(notebook);
    auto first_error = run(app.load_notebook(notebook));
    auto second_error = run(app.load_notebook(notebook));
    EXPECT_EQ(first_error.dialogs, 1u);
    // The same failure is not shown again, so a notebook that stays away does not raise a dialog
    // at every read.
    EXPECT_EQ(second_error.dialogs, 0u);
    // A successful read of any notebook lets the next failure show again.
    auto other = dir / "Other";
    std::filesystem::create_directories(other);
    // A second notebook that can be read: the first one's failure is forgotten through it,
    // although the first is still missing.
    app.settings.notebooks.push_back(settings::Notebook { "", other });
    (void)run(app.load_notebook(other));
    // The third failure of the same folder, shown because a successful read came in between.
    EXPECT_EQ(run(app.load_notebook(notebook)).dialogs, 1u);
}

TEST_F(NotebookFixture, TheStartPaneOpensTheNewestMapThatReadsAndReportsNothing)
{
    // A first notebook as a new user meets it: the newest maps do not read.
    auto const base = std::filesystem::file_time_type::clock::now();
    struct File {
        char const* name;
        std::string text;
        int age;
    };
    // Sets the file times explicitly, since files written one right after the other could not be
    // told apart reliably by age.
    auto write_all = [&](std::vector<File> const& files) {
        for (auto const& f : files) {
            test::write_file(notebook / f.name, f.text);
            std::filesystem::last_write_time(notebook / f.name, base - std::chrono::hours(f.age));
        }
    };
    // Ages in hours give the order zero.tovra, notjson.tovra, good.tovra from newest to oldest, so
    // both broken maps are tried before the one that reads.
    write_all({ { "good.tovra", mindmap::serialize_map(mindmap::Map::from_main_topic("Good")), 3 }, { "notjson.tovra", "not json", 2 }, { "zero.tovra", "", 1 } });
    app.pending_work.start_pane = first;
    auto read = run(app.load_notebook(notebook));
    // The user did not ask for the broken maps, so passing over them raises no dialog.
    EXPECT_EQ(read.dialogs, 0u);
    ASSERT_TRUE(pane().map.path);
    EXPECT_EQ(*pane().map.path, notebook / "good.tovra");
    // The maps passed over are marked for the sidebar, with their files' times.
    EXPECT_EQ(app.reads.unreadable_maps.size(), 2u);
    EXPECT_TRUE(app.reads.unreadable_maps.contains(notebook / "zero.tovra"));
    EXPECT_TRUE(app.reads.unreadable_maps.contains(notebook / "notjson.tovra"));

    // None reads: the pane offers the documents, still without a dialog.
    std::filesystem::remove(notebook / "good.tovra");
    auto [second, open] = app.open_window(app::Pane::new_start({}), app::WindowPlacement::Centred);
    (void)run(std::move(open));
    // Only the two broken maps are left now, and a second pane waits to be filled.
    app.pending_work.start_pane = second;
    read = run(app.load_notebook(notebook));
    EXPECT_EQ(read.dialogs, 0u);
    EXPECT_FALSE(app.pane(second)->map.path);
    EXPECT_TRUE(app.pane(second)->shows_chooser());

    // Opened by the user, the broken file is reported; once it reads, its mark goes.
    EXPECT_EQ(run(app.open_path(second, notebook / "zero.tovra")).dialogs, 1u);
    write_map(notebook / "zero.tovra", "Zero");
    // The same path opened again once it holds a proper map; a successful read is what takes the
    // mark away, and notjson.tovra keeps its own.
    EXPECT_EQ(run(app.open_path(second, notebook / "zero.tovra")).dialogs, 0u);
    EXPECT_FALSE(app.reads.unreadable_maps.contains(notebook / "zero.tovra"));
    EXPECT_TRUE(app.reads.unreadable_maps.contains(notebook / "notjson.tovra"));
}

TEST_F(NotebookFixture, WhatWasTypedIntoTheStartPageWhileTheNotebookWasReadStays)
{
    test::write_file(notebook / "Sub" / "Barra laterale.md", "# Barra\n");
    test::write_file(notebook / "Other.md", "# Other\n");
    ASSERT_TRUE(pane().shows_chooser());
    // Filters before the read, so the query exists while the chooser has no entries from the
    // notebook yet.
    app::command_palette::filter(*pane().chooser, "barra lat");
    app.pending_work.start_pane = first;
    (void)run(app.load_notebook(notebook));
    ASSERT_TRUE(pane().shows_chooser());
    // Filling the chooser must not reset it: the typed query stays and is applied to the entries
    // that have arrived.
    EXPECT_EQ(pane().chooser->query, "barra lat");
    ASSERT_FALSE(pane().chooser->rows.empty());
    // Rows hold indexes into the entries, so the first match is looked up through its row and not
    // taken from the front of the entries.
    EXPECT_EQ(pane().chooser->entries[pane().chooser->rows.front()].title, "Barra laterale");
}

TEST_F(NotebookFixture, AReadPrunesWhatNoLongerExistsInsideItsNotebook)
{
    test::write_file(notebook / "Sub" / "kept.md", "# Kept\n");
    // The path exists but is not a folder, so the journal entry has to go although something by
    // that name is still there.
    test::write_file(notebook / "Journal", "a file where a journal folder was\n");
    // Gone is inside the notebook and missing, so it is dropped. Elsewhere/x is missing as well
    // but lies outside, and this read says nothing about it.
    app.settings.folded = { notebook, notebook / "Gone", notebook / "Sub", dir / "Elsewhere" / "x" };
    app.settings.journals = { notebook / "Journal", notebook / "Sub", dir / "Outside" };
    // The recent list is stricter than the folded one: deleted.md lies outside the notebook and is
    // removed all the same because its file does not exist.
    app.settings.recent = { { dir / "deleted.md", {} }, { notebook / "Sub" / "kept.md", {} } };
    (void)run(app.load_notebook(notebook));
    EXPECT_EQ(app.settings.folded, (std::set<Path, settings::PathLess> { notebook, notebook / "Sub", dir / "Elsewhere" / "x" }));
    EXPECT_EQ(app.settings.journals, (std::vector<Path> { notebook / "Sub", dir / "Outside" }));
    ASSERT_EQ(app.settings.recent.size(), 1u);
    EXPECT_EQ(app.settings.recent.front().path, notebook / "Sub" / "kept.md");
    // A document with unsaved changes stays listed though its file went.
    app.settings.recent.push_back({ dir / "unsaved.md", {} });
    // The file is missing here too; this entry among the unsaved documents is all that keeps it in
    // the recent list.
    app.saving.unsaved.emplace(dir / "unsaved.md", library::DocumentKind::Note);
    (void)run(app.load_notebook(notebook));
    ASSERT_EQ(app.settings.recent.size(), 2u);
    EXPECT_EQ(app.settings.recent.back().path, dir / "unsaved.md");
}


TEST_F(NotebookFixture, ANotebookReadRechecksShownNotesByTheirFilesTimes)
{
    auto inside = notebook / "inside.md";
    auto outside = dir / "outside.md";
    test::write_file(inside, "# One\n");
    test::write_file(outside, "# Out\n");
    (void)run(app.open_path(first, inside));
    auto [second, open] = app.open_window(app::Pane::new_start({}), app::WindowPlacement::System);
    (void)run(std::move(open));
    (void)run(app.open_path(second, outside));
    ASSERT_TRUE(pane().note && app.pane(second)->note);

    // Changed on disk with no watcher batch: the next read of the notebook notices.
    test::write_file(inside, "# Two\n");
    // Moves the time on by five seconds, because two writes in quick succession may carry the same
    // time and the change would then go unnoticed.
    std::filesystem::last_write_time(inside, std::filesystem::last_write_time(inside) + std::chrono::seconds(5));
    test::write_file(outside, "# Out two\n");
    (void)run(app.load_notebook(notebook));
    EXPECT_EQ(pane().note->current_text(), "# Two\n");
    // The note on disk did change, so the old text shows that a notebook's read leaves notes
    // outside it alone.
    EXPECT_EQ(app.pane(second)->note->current_text(), "# Out\n") << "outside every notebook: never after a read";

    // From here on the note counts as edited, so the newer file time must not lead to a reload.
    pane().note->revision += 1;
    test::write_file(inside, "# Three\n");
    std::filesystem::last_write_time(inside, std::filesystem::last_write_time(inside) + std::chrono::seconds(10));
    (void)run(app.load_notebook(notebook));
    EXPECT_EQ(pane().note->current_text(), "# Two\n") << "unsaved edits keep the note as it is";
}

}
