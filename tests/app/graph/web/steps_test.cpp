// Steps run as a job on a worker thread give what the same steps give inline, and what
// the user does to the nodes while a job runs wins over its result.

#include "fixture.hpp"

#include "app/graph/web/steps.hpp"

#include <gtest/gtest.h>

namespace {

using namespace test::graph;
using app::graph::web::Graph;
using graph_event::GraphEvent;
using graph_event::NodeIndex;
using app::graph::web::StepJob;
using graph_event::Vec2;
using namespace std::chrono_literals;

// A fixed instant instead of the real clock, so each case can place the last tick an exact time
// before it and give the same steps on every run.
kit::core::Instant const NOW { std::chrono::hours(5) };

// `count` notes in three folders and at the top, each linked to a few others.
Graph placed(std::size_t count)
{
    std::vector<app::graph::web::CollectedNode> files;
    std::vector<app::graph::web::Edge> edges;
    for (std::size_t i = 0; i < count; ++i) {
        // Every fourth note has an empty label and counts as lying at the top; the others go by
        // the remainder of three. So note 4 is at the top, note 5 is in folder "2" and note 6 in
        // folder "0".
        std::string label = i % 4 ? std::to_string(i % 3) : std::string();
        files.push_back({ "/nb/" + label + "/" + std::to_string(i) + ".md", "Note " + std::to_string(i), label, library::DocumentKind::Note, label.empty() });
        // The remainder keeps both link targets within the nodes and makes them the same on every
        // run. With 40 notes, note 1 links to 7932 % 40 = 12 and to 32.
        edges.emplace_back(i, (i * 7919 + 13) % count);
        edges.emplace_back(i, (i * 31 + 1) % count);
    }
    FakeMeasurer measurer;
    Graph g;
    app::graph::web::place_nodes(g, files, edges, measurer);
    g.viewport = { 1000, 700 };
    return g;
}

// Runs the frame's jobs one after the other, as the workers and the main thread would.
void run_frame(Graph& g, kit::core::Instant now)
{
    // Running a job uses it up, and its result is exchanged for the next job of the same frame, if
    // one is due. The loop ends when nothing more comes back.
    for (auto job = app::graph::web::start_frame_steps(g, now); job;)
        job = app::graph::web::take_steps(g, std::move(*job).run());
}

// Compares floats exactly, since both ways must do the same arithmetic in the same order. The
// sizes are asserted first because the loop indexes both lists; a failed assertion leaves only
// this helper, not the calling test.
void expect_same_layout(Graph const& a, Graph const& b)
{
    ASSERT_EQ(a.nodes.size(), b.nodes.size());
    for (std::size_t i = 0; i < a.nodes.size(); ++i) {
        ASSERT_EQ(a.nodes[i].position, b.nodes[i].position) << i;
        ASSERT_EQ(a.nodes[i].velocity, b.nodes[i].velocity) << i;
    }
    EXPECT_EQ(a.heat, b.heat);
    EXPECT_EQ(a.center, b.center);
    EXPECT_EQ(a.scale, b.scale);
    EXPECT_EQ(a.last_tick, b.last_tick);
}

TEST(GraphSteps, AFrameRunAsAJobEqualsTheFrameRunInline)
{
    struct Case {
        char const* name;
        std::size_t nodes;
        std::chrono::milliseconds since;
        float heat;
        std::optional<NodeIndex> drag;
    };
    Case const cases[] = {
        { "one step", 40, 16ms, 1.0f, {} },
        { "four steps", 40, 200ms, 0.5f, {} },
        { "after a pause, until cool and the overlaps are removed", 40, 1500ms, 0.3f, {} },
        { "cooled but dragged", 40, 50ms, 0.001f, 7 },
        { "large enough to share the pairs among threads", 4500, 50ms, 1.0f, {} },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Graph inline_steps = placed(c.nodes);
        inline_steps.heat = c.heat;
        inline_steps.drag = c.drag;
        inline_steps.last_tick = NOW - c.since;
        // Copied after heat, drag and last tick are set but before either graph moves, so both
        // start from the same state.
        Graph job_steps = inline_steps;
        inline_steps.tick(NOW);
        run_frame(job_steps, NOW);
        expect_same_layout(job_steps, inline_steps);
        EXPECT_FALSE(job_steps.stepping);
        // Steps still owed would mean the chain of jobs ended before the frame's time was used up.
        EXPECT_EQ(job_steps.owed_steps, 0);
    }
}

TEST(GraphSteps, WhatTheUserDoesWhileAJobRunsWins)
{
    // Far from where a single step would bring a node, so the place the user chose can't be
    // mistaken for a simulated one.
    Vec2 const put { 500, -400 };
    struct Case {
        char const* name;
        std::optional<NodeIndex> dragged_before;
        std::vector<GraphEvent> meanwhile;
        std::optional<NodeIndex> dragged_after;
        bool running_after;
    };
    // The job's one step cools the simulation; a drag started meanwhile warms it again.
    Case const cases[] = {
        { "a drag started", {}, { { GraphEvent::DragStart { 3 } }, { GraphEvent::DragMove { put } } }, 3, true },
        { "a drag went on", 3, { { GraphEvent::DragMove { put } } }, 3, true },
        { "a drag went on and ended", 3, { { GraphEvent::DragMove { put } }, { GraphEvent::DragEnd {} } }, {}, false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Graph g = placed(40);
        g.heat = 0.00409f; // one more step cools it
        g.drag = c.dragged_before;
        auto job = app::graph::web::start_frame_steps(g, NOW);
        ASSERT_TRUE(job);
        // Another frame while it runs starts nothing.
        EXPECT_FALSE(app::graph::web::start_frame_steps(g, NOW + 16ms));
        // Copied after the job is made, and settled before the job is run, because running moves
        // the job away and its step count with it.
        Graph alone = g; // the same steps with nobody touching the nodes
        alone.settle(job->steps);

        for (auto const& event : c.meanwhile)
            g.apply(event);
        EXPECT_FALSE(app::graph::web::take_steps(g, std::move(*job).run()));

        EXPECT_EQ(g.drag, c.dragged_after);
        for (std::size_t i = 0; i < g.nodes.size(); ++i) {
            // Node 3 is the dragged one in all cases. It must stay where it was put, at rest, even
            // when the drag has ended before the result arrives.
            if (i == 3) {
                EXPECT_EQ(g.nodes[i].position, put);
                EXPECT_EQ(g.nodes[i].velocity, (Vec2 {}));
            } else {
                // The other nodes still take the job's result: a drag holds back one node, not the
                // whole layout.
                ASSERT_EQ(g.nodes[i].position, alone.nodes[i].position) << i;
            }
        }
        EXPECT_EQ(g.is_running(), c.running_after);
        EXPECT_FALSE(g.stepping);
    }
}

TEST(GraphSteps, AResultOfNodesSinceReplacedIsDropped)
{
    Graph g = placed(40);
    auto job = app::graph::web::start_frame_steps(g, NOW);
    ASSERT_TRUE(job);
    Graph const before = g;
    // The notebooks changed: one note more.
    std::vector<app::graph::web::CollectedNode> files;
    for (auto const& node : before.nodes)
        files.push_back({ node.path, node.title, node.folder ? std::to_string(*node.folder) : std::string(), node.kind, !node.folder });
    // Added last, so the earlier nodes keep their indexes and can be compared with the copy one by
    // one below.
    files.push_back({ "/nb/New.md", "New", "", library::DocumentKind::Note, true });
    FakeMeasurer measurer;
    app::graph::web::place_nodes(g, files, before.edges, measurer);
    // Placing nodes anew ends the wait for the running job; otherwise no later frame could start
    // one.
    EXPECT_FALSE(g.stepping);

    EXPECT_FALSE(app::graph::web::take_steps(g, std::move(*job).run()));
    for (std::size_t i = 0; i < before.nodes.size(); ++i)
        ASSERT_EQ(g.nodes[i].position, before.nodes[i].position) << i;
    // The next frame starts afresh.
    EXPECT_TRUE(app::graph::web::start_frame_steps(g, NOW + 16ms));
}

TEST(GraphSteps, AJobThatFailedLeavesThePlacesAndTheNextFrameStepsAgain)
{
    Graph g = placed(40);
    auto job = app::graph::web::start_frame_steps(g, NOW);
    ASSERT_TRUE(job);
    Graph const before = g;

    // A result with nothing but the job's number stands for a failure. The number matches the job
    // awaited, so the wait ends, but there are no places to take over.
    EXPECT_FALSE(app::graph::web::take_steps(g, app::GraphSteps { job->id }));
    EXPECT_FALSE(g.stepping);
    for (std::size_t i = 0; i < before.nodes.size(); ++i)
        ASSERT_EQ(g.nodes[i].position, before.nodes[i].position) << i;
    EXPECT_TRUE(app::graph::web::start_frame_steps(g, NOW + 16ms));
}

}
