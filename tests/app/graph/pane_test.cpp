// The graph of links in a pane, driven headless through the application's messages.

#include "app/state/app.hpp"
#include "app/graph/web/graph.hpp"
#include "app/graph/pane.hpp"
#include "app/base/msg/pane.hpp"
#include "app/base/msg/tick.hpp"
#include "../app_driver.hpp"
#include "mindmap/editor/message.hpp"
#include "mindmap/layout/measure.hpp"
#include "mindmap/writer.hpp"
#include "../../support/files.hpp"
#include "../../support/temp_dir.hpp"
#include "../../mindmap/layout/fake_measurer.hpp"

#include <gtest/gtest.h>

namespace {

using app::App;
using app::PaneAddress;
using graph_event::GraphEvent;
using M = mindmap::editor::MapMessage;
using ::command::Kind;

// The shared setting of the tests below: an App with one window on a start pane, and a folder of
// three files in which Notes.md links to Plan and Other.md stands alone. The files are on disk
// from the start, but the App knows no notebook until a test calls load_notebook().
struct GraphPane : testing::Test {
    test::TempDir dir;
    App app;
    PaneAddress address;

    GraphPane()
    {
        app::set_map_measurer(std::make_shared<test::FakeMeasurer>());
        app.settings.onboarded = true;
        auto [a, open] = app.open_window(app::Pane::new_start({}), app::WindowPlacement::Centred);
        (void)std::move(open);
        address = a;
        test::write_file(dir / "Plan.tovra", mindmap::serialize_map(mindmap::Map::from_main_topic("Plan")));
        test::write_file(dir / "Notes.md", "# Notes\n\n[[Plan]]\n");
        test::write_file(dir / "Other.md", "# Other\n");
    }

    // Fills by hand what the graph is built from: the notebook's tree, read from the folder, and
    // the record of links. A failed ASSERT_TRUE returns from this method alone, so the calling
    // test would run on without a notebook.
    void load_notebook()
    {
        auto tree = library::read_tree(dir.path());
        ASSERT_TRUE(tree);
        app::indexes::LibraryModel library;
        library.notebooks.push_back(std::make_shared<library::NotebookIndex const>(library::NotebookIndex { dir.path(), std::move(*tree) }));
        app.library = std::move(library);
        app::indexes::FileScan notes = app::indexes::FileScan::of({});
        // This record, not the text of Notes.md, gives the graph its edge; the name is in lower
        // case although the file is called Plan.tovra.
        notes.link_names = { "plan" };
        app.todo_index.files.insert_or_assign(dir / "Notes.md", std::move(notes));
    }
    test::Effects to_pane(M message) { return test::send(app, app::msg::Pane { address, std::make_shared<M>(std::move(message)), {} }); }
    test::Effects command(Kind kind) { return to_pane(M { M::Command { ::command::Command::of(kind) } }); }
    app::Pane& pane() { return *app.pane(address); }
    // Null while the pane shows a document or another view. ShowGraph replaces the graph, so ask
    // again after each command instead of keeping the pointer.
    app::graph::web::Graph* graph() { return pane().view && pane().view->graph ? pane().view->graph.get() : nullptr; }
};

TEST_F(GraphPane, NothingWhileNoNotebooksAreLoaded)
{
    // Without a loaded library the command leaves the pane as it was, with no empty graph view put
    // over it.
    command(Kind::ShowGraph);
    EXPECT_FALSE(pane().view);
}

TEST_F(GraphPane, ShowGraphInstallsAFreshGraphOfTheNotebooks)
{
    load_notebook();
    test::settle(app, app.open_path(address, dir / "Plan.tovra"));
    ASSERT_EQ(pane().map.path, dir / "Plan.tovra");
    command(Kind::ShowGraph);
    ASSERT_TRUE(graph());
    EXPECT_EQ(pane().view->kind, app::PaneView::Kind::Graph);
    EXPECT_EQ(pane().title(app.settings), "Graph");
    // Plan, Notes and Other are the nodes; the one edge joins Notes and Plan. Other is there
    // although nothing links to it.
    EXPECT_EQ(graph()->nodes.size(), 3u);
    EXPECT_EQ(graph()->edges.size(), 1u);
    EXPECT_EQ(graph()->current, dir / "Plan.tovra");
    EXPECT_FALSE(graph()->is_running()); // small graphs settle at once
    EXPECT_FALSE(app::graph::graphs_animate(app));

    // Again: a fresh layout and camera.
    graph()->scale = 2.5f;
    // Kept just to compare addresses; the graph behind it is replaced by the next command.
    auto const* before = graph();
    command(Kind::ShowGraph);
    EXPECT_NE(graph(), before);
    EXPECT_EQ(graph()->scale, 1.0f);
}

TEST_F(GraphPane, ZoomCommandsAndCanvasEventsReachTheGraph)
{
    load_notebook();
    command(Kind::ShowGraph);
    ASSERT_TRUE(graph());
    to_pane(M { M::Graph { { GraphEvent::Resized { { 800, 600 } } } } });
    EXPECT_EQ(graph()->viewport, (graph_event::Vec2 { 800, 600 }));
    command(Kind::ZoomIn);
    // A zoom made by hand ends the pending fit; otherwise the next fit would overwrite the scale
    // just chosen.
    EXPECT_FALSE(graph()->fit_pending);
    command(Kind::ActualSize);
    EXPECT_EQ(graph()->scale, 1.0f);
    // ActualSize has put the scale back to 1, so one step out gives 1 / 1.2 = 0.8333.
    command(Kind::ZoomOut);
    EXPECT_NEAR(graph()->scale, 0.8333333f, 1e-6);

    // A drag warms the simulation: frames come until it cools.
    to_pane(M { M::Graph { { GraphEvent::DragStart { 0 } } } });
    EXPECT_TRUE(app::graph::graphs_animate(app));
    kit::core::Instant const now { std::chrono::hours(3) };
    test::send(app, app::msg::Tick { now });
    EXPECT_EQ(graph()->last_tick, now);
    to_pane(M { M::Graph { { GraphEvent::DragEnd {} } } });
    // The drag warmed the graph to a heat of 0.3. Each step takes away 2.28 % of it, so about 188
    // steps bring it below 0.004, where the graph stops; a single tick after a pause has room for
    // that.
    test::send(app, app::msg::Tick { now + std::chrono::seconds(2) }); // after a pause: up to 1000 steps
    EXPECT_FALSE(app::graph::graphs_animate(app));
}

// A frame's steps run on a worker: the window draws on while they run, and their
// result moves the nodes when it comes back.
TEST_F(GraphPane, FramesStepTheGraphOnAWorker)
{
    using namespace std::chrono_literals;
    load_notebook();
    command(Kind::ShowGraph);
    ASSERT_TRUE(graph());
    to_pane(M { M::Graph { { GraphEvent::DragStart { 0 } } } });
    auto const before = graph()->nodes;
    kit::core::Instant const now { std::chrono::hours(3) };
    // The update is called directly and its task kept in the probe, so the test can look at the
    // graph between the start of the steps and the arrival of their result.
    test::TaskProbe frame(app.update(app::msg::Tick { now }));
    EXPECT_EQ(frame.count<kit::core::task::Perform>(), 1u);
    // The next frame comes while the first one's steps are still out: it starts no second task,
    // and no node has moved yet.
    EXPECT_TRUE(test::TaskProbe(app.update(app::msg::Tick { now + 16ms })).is_empty());
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(graph()->nodes[i].position, before[i].position);

    // The result comes back as an ordinary message, which the test hands to the App itself below.
    auto results = frame.messages();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].kind(), app::MessageKind::GraphStepped);
    EXPECT_TRUE(test::TaskProbe(app.update(std::move(results[0]))).is_empty());
    EXPECT_EQ(graph()->nodes[0].position, before[0].position); // held by the drag
    bool moved = false;
    // Node 0 is held by the drag and checked above, so the search for a moved node starts at 1.
    for (std::size_t i = 1; i < before.size(); ++i)
        moved = moved || graph()->nodes[i].position != before[i].position;
    EXPECT_TRUE(moved);
    // The mark has to go once the result is in, or later frames would go on waiting as the second
    // one did.
    EXPECT_FALSE(graph()->stepping);
}

TEST_F(GraphPane, AClickOnANodeOpensItsDocumentInThePane)
{
    load_notebook();
    command(Kind::ShowGraph);
    ASSERT_TRUE(graph());
    // The event names the document by its path, not by a node index. Opening it takes the graph
    // view off the pane and puts the note in its place.
    to_pane(M { M::Graph { { GraphEvent::Open { dir / "Notes.md" } } } });
    EXPECT_FALSE(pane().view);
    ASSERT_TRUE(pane().note);
    EXPECT_EQ(pane().note->path, dir / "Notes.md");
}

}
