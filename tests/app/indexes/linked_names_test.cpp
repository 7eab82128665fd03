// A note reached through a second name (a link beside it to it) is one document: every
// road that lists documents, read by the real scans, shows it once, by its own name.

#include "../../support/files.hpp"
#include "../../support/temp_dir.hpp"
#include "../app_driver.hpp"
#include "app/state/app.hpp"
#include "app/graph/web/collect.hpp"
#include "app/sidebar/model/search.hpp"
#include "app/sidebar/model/tree_model.hpp"
#include "app/document/open.hpp"
#include "app/document/start_argument.hpp"
#include "app/split/split.hpp"
#include "library/search.hpp"
#include "mindmap/writer.hpp"
#include "note/view/note_view.hpp"
#include "settings/settings.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

namespace {

using app::Path;

// Builds a notebook of three real files and two symbolic links on disk, opens one window and loads
// the notebook to the end, so each test starts from an index made by the real scan. Member order
// matters: the paths are built from dir, and app is destroyed before dir, the folder it works in.
struct LinkedNames : testing::Test {
    test::TempDir dir;
    app::App app;
    Path notebook = dir / "Notebook";
    Path plain = notebook / "Plain.md";
    Path hub = notebook / "Hub.md";
    Path trip = notebook / "Trip.tovra";
    app::PaneAddress first;

    LinkedNames()
    {
        app.settings.onboarded = true;
        app.unsaved_file = dir / "unsaved.json";
        std::filesystem::create_directories(notebook);
        // The tests rest on this text: of the files written here only this one holds "zebra", and
        // its link is the only one to Hub, so each road has one right answer, plain.
        test::write_file(plain, "# Plain\n\nSee [[Hub]], zebra.\n");
        test::write_file(hub, "# Hub\n");
        // The links must exist before load_notebook runs, or the scan would have no second name to
        // meet.
        std::filesystem::create_symlink(plain, notebook / "LinkToPlain.md");
        test::write_file(trip, mindmap::serialize_map(mindmap::Map::from_main_topic("Trip")));
        std::filesystem::create_symlink(trip, notebook / "LinkToTrip.tovra");
        app.settings.notebooks.push_back(settings::Notebook { "", notebook });
        auto [address, open] = app.open_window(app::Pane::new_start({}), app::WindowPlacement::Centred);
        (void)std::move(open);
        first = address;
        (void)test::settle(app, app.load_notebook(notebook));
    }
};

TEST_F(LinkedNames, EveryRoadShowsTheNoteOnceByItsOwnName)
{
    ASSERT_TRUE(app.library);
    auto const& index = app.todo_index;
    // Hands out a view of the names held by the index, not a copy, so it holds only while that
    // scan stays unchanged. A path with no scan gives an empty span.
    auto links = [&index](Path const& path) -> std::span<std::string const> {
        auto const* scan = index.scan(path);
        return scan ? std::span<std::string const>(scan->link_names) : std::span<std::string const> {};
    };
    struct Road {
        char const* name;
        // A set of paths, so a link listed beside the note adds a second element and the
        // comparison with { plain } fails.
        std::function<std::set<Path>()> listed;
    };
    std::vector<Road> const roads {
        { "Linked from on the note it links to", [&] {
             std::set<Path> out;
             for (auto const& row : app::split::backlinks_for(index, hub))
                 out.insert(row.path);
             return out;
         } },
        { "the graph's nodes joined to it", [&] {
             auto const graph = app::graph::web::collect_graph(app.library->notebooks, links);
             std::set<Path> out;
             // Edges hold positions in graph.nodes. The end that is not hub is kept, so Plain to
             // Hub and Hub to Plain both give Plain.md.
             for (auto const& [a, b] : graph.edges)
                 out.insert(graph.nodes[a].path == hub ? graph.nodes[b].path : graph.nodes[a].path);
             return out;
         } },
        { "notebook search by its text", [&] {
             std::set<Path> out;
             for (auto const& hit : library::search::run(library::search::make_snapshot(app.file_summaries), "zebra", 1))
                 out.insert(hit.path);
             return out;
         } },
        { "the sidebar's Find by its name", [&] {
             app::sidebar::SidebarState state;
             // This query is part of both "Plain.md" and "LinkToPlain.md", so a link kept in the
             // tree would match as well.
             state.query = "Plain";
             std::shared_ptr<app::sidebar::TreeModel const> model;
             app::sidebar::refresh(model, *app.library, index, app.settings, state);
             std::set<Path> out;
             // The matches are pointers, so the paths are copied out while model is still alive.
             for (auto const* file : model->file_matches)
                 out.insert(file->path);
             return out;
         } },
    };
    for (auto const& road : roads) {
        SCOPED_TRACE(road.name);
        EXPECT_EQ(road.listed(), std::set<Path> { plain });
    }
}

// Opened by its other name on any road, the file opens, or comes forward, as the
// document the notebook lists: one document, one Recent row, one unsaved state.
TEST_F(LinkedNames, EveryOpenRoadOpensTheFileByTheNameItsNotebookKeeps)
{
    std::filesystem::create_symlink(plain, dir / "Elsewhere.md");
    // A hard link is a second entry for the same file, with no target to follow: resolving the
    // path leaves "Hub copy.md" as it is, unlike the symbolic link above.
    std::filesystem::create_hard_link(hub, dir / "Hub copy.md");
    struct Road {
        char const* name;
        std::function<app::Task(Path const&)> open;
    };
    // The lambdas capture by reference, so they read first when called and follow it to the new
    // window made after each row.
    std::vector<Road> const roads {
        // Recent, Favorites, the palette, the chooser, the open dialog and a wiki link.
        { "into a pane", [&](Path const& path) { return app.open_path(first, path); } },
        { "in a new tab", [&](Path const& path) { return app::document::open_in_new_tab(app, first.window, path); } },
        { "in a split", [&](Path const& path) { return app::document::open_in_split(app, first.window, kit::core::SplitAxis::Vertical, path); } },
        { "a later start", [&](Path const& path) { return app::document::open_requested(app, path.string()); } },
    };
    Path const hard_inside = notebook / "A plain.md";
    auto replace_plain = [&] {
        // As a save does: the file gets a new identity, the tree still keeps the old one.
        test::write_file(dir / "new.md", "# Plain\n\nSaved again.\n");
        // The rename puts a new file under the old path. LinkToPlain.md still leads to it, because
        // a symbolic link stores a path and not a file.
        std::filesystem::rename(dir / "new.md", plain);
    };
    // Adds a second name inside the notebook that sorts ahead of the first, "A plain.md" before
    // "Plain.md", then reloads so the scan meets both. The expected name stays plain, which is
    // already open by then.
    auto hard_link_sorting_first = [&] {
        std::filesystem::create_hard_link(plain, hard_inside);
        (void)test::settle(app, app.load_notebook(notebook));
    };
    struct Name {
        Path given;
        Path own;
        // Done once the own name is open.
        std::function<void()> then {};
    };
    std::vector<Name> const names {
        { notebook / "LinkToPlain.md", plain },
        { dir / "Elsewhere.md", plain },
        { dir / "Hub copy.md", hub },
        { notebook / "LinkToTrip.tovra", trip },
        { notebook / "LinkToPlain.md", plain, replace_plain },
        { hard_inside, plain, hard_link_sorting_first },
    };
    // Four roads by six names give 24 rows, each starting from a fresh window with the file open
    // by its own name.
    for (auto const& road : roads) {
        for (auto const& name : names) {
            SCOPED_TRACE(std::string(road.name) + ", " + name.given.filename().string());
            (void)test::settle(app, app.open_path(first, name.own));
            // Rows without a step hold an empty function, which tests false here; calling it would
            // throw.
            if (name.then)
                name.then();
            (void)test::settle(app, road.open(name.given));
            std::vector<Path> shown;
            std::as_const(app).for_each_pane([&](app::PaneAddress, app::Pane const& pane) {
                if (pane.note)
                    shown.push_back(pane.note->path);
                else if (pane.map.path)
                    shown.push_back(*pane.map.path);
            });
            // Only the names are checked for notes, since a new tab or a split can show the same
            // note in a second pane.
            EXPECT_TRUE(std::ranges::all_of(shown, [&](Path const& path) { return path == name.own; })) << testing::PrintToString(shown);
            if (name.own == trip) {
                EXPECT_EQ(shown.size(), 1u) << "a map comes forward where it is shown";
            }
            // Stops the test before front() is called on an empty list, which is undefined.
            ASSERT_FALSE(app.settings.recent.empty());
            EXPECT_EQ(app.settings.recent.front().path, name.own);
            // The next row starts in one window again.
            if (std::filesystem::remove(hard_inside))
                (void)test::settle(app, app.load_notebook(notebook));
            app.windows.clear();
            auto [address, open] = app.open_window(app::Pane::new_start({}), app::WindowPlacement::Centred);
            (void)std::move(open);
            // The old address belonged to a window just cleared, so the next row needs the new
            // one.
            first = address;
        }
    }
}

// A first start comes before the notebook is read: a link still opens as the file it
// names, as a later start opens it.
TEST_F(LinkedNames, AFirstStartByALinkOpensTheFileItNames)
{
    auto const library = std::move(app.library);
    // Leaves the app with no library, whatever the move left behind, which is the state before a
    // notebook is read.
    app.library.reset();
    (void)test::settle(app, app::document::open_argument(app, first, (notebook / "LinkToPlain.md").string()));
    // Stops here if no note was opened, since the next line reads through it.
    ASSERT_TRUE(app.pane(first)->note);
    EXPECT_EQ(app.pane(first)->note->path, plain);
}

}
