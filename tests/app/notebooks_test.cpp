// Open documents following their files, driven headless on real temporary folders:
// which folders are watched, and what a watcher's batch re-reads.

#include "app/app.hpp"
#include "app/messages/notebook_files_changed.hpp"
#include "app/messages/notebook_read.hpp"
#include "app/messages/open_files_changed.hpp"
#include "app/notebooks/watched.hpp"
#include "app_driver.hpp"
#include "library/settings.hpp"
#include "mindmap/editor/message.hpp"
#include "mindmap/file.hpp"
#include "mindmap/writer.hpp"
#include "support/files.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

namespace {

using app::App;
using app::Path;
using app::PaneAddress;
using mindmap::MapMessage;

// Runs an App against real files in a temporary folder and compares what a pane holds with what
// lies on disk. Each test starts with one registered notebook and one window, whose pane is
// `first`. Opening a path or handing in a message returns a task, and run() settles it before the
// test looks at the result. Changes are written to disk first and then reported by hand through
// changed_in_notebook. Tests that need the moment between a read's start and its answer hold the
// task back or probe its messages instead of settling it.
struct NotebookFixture : testing::Test {
    // Declared before the App, so it is built first and destroyed last: the App never outlives the
    // folder its paths point into.
    test::TempDir dir;
    App app;
    PaneAddress first;
    Path notebook;

    NotebookFixture()
    {
        app.settings.onboarded = true;
        // Lies in the temporary folder, so one test's unsaved work cannot reach another's.
        app.unsaved_file = dir / "unsaved.json";
        notebook = dir / "Notebook";
        std::filesystem::create_directories(notebook / "Sub");
        app.settings.notebooks.push_back(library::settings::Notebook { "", notebook });
        // Only the address is kept; the task that comes with the new window is dropped unsettled
        // when the constructor ends.
        auto [address, open] = app.open_window(app::Pane::new_start({}), true);
        (void)std::move(open);
        first = address;
    }
    Path write_map(Path const& path, char const* topic)
    {
        test::write_file(path, mindmap::serialize_map(mindmap::Map::from_main_topic(topic)));
        return path;
    }
    test::Effects run(app::Task task) { return test::settle(app, std::move(task)); }
    app::Pane& pane() { return *app.pane(first); }
    // Each message is settled before the next, because the text and the commit act on the rename
    // that the added node is in.
    void add_child(std::string text)
    {
        (void)run(app.apply_map_message(first, MapMessage { MapMessage::Command { app::command::Command::of(app::command::Kind::AddChild) } }));
        (void)run(app.apply_map_message(first, MapMessage { MapMessage::RenameText { std::move(text) } }));
        (void)run(app.apply_map_message(first, MapMessage { MapMessage::CommitRename {} }));
    }
    // The watcher's batch for the notebook, as its subscription sends it.
    void changed_in_notebook(std::vector<Path> paths)
    {
        auto shared = std::make_shared<std::vector<Path> const>(std::move(paths));
        (void)run(app.update(app::Message(app::msg::NotebookFilesChanged { { notebook, shared } })));
    }
    // Uses the same serializer as write_map, so a pane's map can be compared with a file byte for
    // byte.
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
    std::vector<Case> const cases {
        { "a map inside the notebook", { notebook / "Sub" / "a.tovra" }, {} },
        { "a note outside", { outside / "n.md" }, { outside } },
        { "two notes of one outside folder", { outside / "n.md", outside / "m.md" }, { outside } },
        { "the notebook folder itself counts as inside", { notebook / "top.md" }, {} },
    };
    // Every case gets its own App with the fixture's settings, so documents opened by an earlier
    // case cannot add folders to the set.
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        App fresh;
        fresh.settings = app.settings;
        for (auto const& path : c.opened) {
            if (path.extension() == ".md")
                test::write_file(path, "# Note\n");
            else
                write_map(path, "Map");
            // One window per path keeps all documents of a case open together: n.md and m.md are
            // both shown, yet their folder is expected once.
            auto [address, open] = fresh.open_window(app::Pane::new_start({}), true);
            (void)std::move(open);
            (void)test::settle(fresh, fresh.open_path(address, path));
        }
        EXPECT_EQ(app::open_document_folders(fresh), c.folders);
    }
    App untitled;
    auto [address, open] = untitled.open_window(app::Pane::new_start({}), true);
    (void)std::move(open);
    EXPECT_TRUE(app::open_document_folders(untitled).empty()) << "an untitled map without a note adds nothing";
    // The root lies above the notebook, not inside it, so no watched folder covers it.
    EXPECT_EQ(app::watched_folder(app.settings, Path("/")), std::nullopt);
}

TEST_F(NotebookFixture, AMapChangedOnDiskIsReadAgainUnlessItHoldsWorkOfItsOwn)
{
    auto path = write_map(notebook / "Sub" / "plan.tovra", "Plan");
    (void)run(app.open_path(first, path));
    ASSERT_EQ(pane().map.path, path);

    write_map(path, "Plan from elsewhere");
    // The batch names the folder beside the file, and the map must still be read again.
    changed_in_notebook({ notebook / "Sub", path });
    EXPECT_EQ(shown(), test::read_file(path));
    EXPECT_FALSE(pane().map.has_unsaved_changes());

    // Both changed: the file keeps its version, the pane its own.
    add_child("Mine");
    auto mine = shown();
    write_map(path, "Theirs");
    changed_in_notebook({ path });
    EXPECT_EQ(shown(), mine);
    EXPECT_TRUE(pane().map.has_unsaved_changes());
    EXPECT_NE(test::read_file(path).find("Theirs"), std::string::npos);

    // The echo of the pane's own save keeps the map with its selection.
    (void)run(app.save_pane(first, false));
    ASSERT_FALSE(pane().map.has_unsaved_changes());
    // After the save the file and the pane agree, so this batch brings nothing new.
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

    // Raising the revision alone makes the note count as edited while its text stays "# Two\n",
    // which is what the check below looks for.
    pane().note->revision += 1; // an edit not saved yet
    test::write_file(path, "# Three\n");
    changed_in_notebook({ path });
    EXPECT_EQ(pane().note->current_text(), "# Two\n");
}

TEST_F(NotebookFixture, AnAnswerForAPaneThatWasGivenAnotherMapIsDropped)
{
    auto path = write_map(notebook / "a.tovra", "A");
    auto other = write_map(notebook / "b.tovra", "B");
    (void)run(app.open_path(first, path));
    write_map(path, "A again");
    // The task is made while the pane shows a.tovra but settled only after b.tovra has taken its
    // place, so its answer comes too late.
    auto task = app.reload_changed({ path });
    (void)run(app.open_path(first, other));
    (void)run(std::move(task));
    EXPECT_EQ(shown(), test::read_file(other));
}

TEST_F(NotebookFixture, RequestsDuringARunningReadGiveExactlyOneMoreRead)
{
    test::write_file(notebook / "a.md", "# A\n");
    // The probe collects the answer without giving it to the App, so for the App this read is
    // still running during the loop below.
    auto first_read = test::TaskProbe(app.load_notebook(notebook)).messages();
    ASSERT_EQ(first_read.size(), 1u);
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(test::TaskProbe(app.load_notebook(notebook)).messages().empty());
    // Handing in the held answer ends the first read, and the ten requests made meanwhile come
    // down to a single new one.
    auto after = test::TaskProbe(app.update(std::move(first_read.front()))).messages();
    auto reads = std::count_if(after.begin(), after.end(), [](auto const& m) { return m.kind() == app::MessageKind::NotebookRead; });
    EXPECT_EQ(reads, 1);
    ASSERT_TRUE(app.library);
    EXPECT_EQ(app.library->notebooks.size(), 1u);

    // Its folder gone from the settings meanwhile, the answer adds nothing.
    app.settings.notebooks.clear();
    // Emptied so that a library found afterwards could only have come from the late answer.
    app.library.reset();
    for (auto& m : after)
        if (m.kind() == app::MessageKind::NotebookRead)
            (void)app.update(std::move(m));
    EXPECT_FALSE(app.library);
    EXPECT_TRUE(app.loading_notebooks.empty());
}

}
