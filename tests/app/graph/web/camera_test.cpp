/*
 * Checks the graph's camera, its events, its simulation steps and the messages routed to it,
 * without a window. The camera is a graph point at the viewport's centre and a scale, so a screen
 * offset a shows the graph point a / scale + center. While fit_pending is set, the camera follows
 * the box around the nodes; the first pan, zoom or drag takes over that fitted camera and ends the
 * fit. Most tests therefore clear fit_pending before they set a camera of their own.
 */
#include "fixture.hpp"

#include "app/graph/web/route.hpp"
#include "mindmap/editor/message.hpp"

#include <cmath>

#include <gtest/gtest.h>

namespace {

using namespace test::graph;
using app::graph::web::Camera;
using app::graph::web::Graph;
using graph_event::GraphEvent;
using app::graph::web::GraphNode;
using graph_event::Vec2;

// Builds a graph without links or layout. A node's index is its place in the list, and its path is
// made from that index, such as /nb/0.md. The camera keeps its defaults, with the fit still
// pending.
Graph with_boxes(std::vector<std::pair<Vec2, Vec2>> boxes)
{
    Graph g;
    for (auto const& [position, size] : boxes) {
        GraphNode node;
        node.position = position;
        node.size = size;
        node.path = "/nb/" + std::to_string(g.nodes.size()) + ".md";
        g.nodes.push_back(node);
    }
    // Neighbours are looked up by node index, so there must be a list for each node, even an empty
    // one.
    g.neighbours.resize(g.nodes.size());
    return g;
}

// The graph point under a screen offset from the viewport's centre.
Vec2 under(Graph const& g, Vec2 anchor) { return anchor / g.scale + g.center; }

TEST(GraphCamera, ZoomStopsAtItsLimitsKeepingTheAnchor)
{
    Graph g = with_boxes({ { { 0, 0 }, { 50, 29 } } });
    g.fit_pending = false;
    g.center = { 10, 20 };
    Vec2 const anchor { 120, -40 };
    // At scale 1 this is (120, -40) + (10, 20) = (130, -20); it has to stay under the anchor
    // through all the zooms below.
    Vec2 const point = under(g, anchor);
    for (int i = 0; i < 12; ++i) {
        // Checked after the clamped steps too: the centre has to follow the scale really reached,
        // not the factor asked for, or the point would slide away at the limit.
        g.apply({ GraphEvent::Zoom { anchor, 1.2f } });
        EXPECT_NEAR(under(g, anchor).x, point.x, 1e-3);
        EXPECT_NEAR(under(g, anchor).y, point.y, 1e-3);
    }
    // Six steps give 1.2^6 = 2.986, the seventh is cut to 3, and the remaining five change
    // nothing.
    EXPECT_EQ(g.scale, 3.0f);
    // From 3 it takes 15 steps to get down to 0.2, so the last five of the 20 press against the
    // lower limit.
    for (int i = 0; i < 20; ++i)
        g.apply({ GraphEvent::Zoom { anchor, 0.8333333f } });
    EXPECT_EQ(g.scale, 0.2f);
    EXPECT_NEAR(under(g, anchor).x, point.x, 1e-2);
    EXPECT_NEAR(under(g, anchor).y, point.y, 1e-2);
}

TEST(GraphCamera, FitCentresAndNeverMagnifies)
{
    struct Case {
        char const* name;
        Vec2 viewport;
        Camera expected;
    };
    // One box of 200 × 36 at (100, 50).
    Case const cases[] = {
        { "much larger pane: scale 1", { 1000, 800 }, { { 100, 50 }, 1 } },
        { "narrow pane: width limits", { 196, 800 }, { { 100, 50 }, 0.5f } },
        { "low pane: height limits", { 1000, 114 }, { { 100, 50 }, 0.5f } },
        { "tiny pane: at least 0.2", { 10, 10 }, { { 100, 50 }, 0.2f } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Graph g = with_boxes({ { { 100, 50 }, { 200, 36 } } });
        g.viewport = c.viewport;
        g.fit_view();
        EXPECT_EQ(g.center, c.expected.center);
        EXPECT_FLOAT_EQ(g.scale, c.expected.scale);
    }
}

TEST(GraphCamera, FitBeforeTheCanvasReportsItsSizeOnlyMarksIt)
{
    Graph g = with_boxes({ { { 100, 50 }, { 200, 36 } }, { { -300, 10 }, { 40, 29 } } });
    g.fit_pending = false;
    // No viewport is known yet, so there is nothing to fit to: the request is noted and the stored
    // camera stays at its defaults.
    g.start_fit();
    EXPECT_TRUE(g.fit_pending);
    EXPECT_EQ(g.center, (Vec2 {}));
    EXPECT_EQ(g.scale, 1.0f);
    // Drawing still sees the fitted camera for the canvas it has.
    Camera const seen = g.effective_camera({ 596, 400 });
    // The boxes together span x -320..200 and y -4.5..68, which puts the centre at (-60, 31.75).
    // The width of 520 has 596 - 96 = 500 pixels, hence the scale.
    EXPECT_EQ(seen.center, (Vec2 { -60, 31.75f }));
    EXPECT_FLOAT_EQ(seen.scale, 500.0f / 520.0f);
}

TEST(GraphCamera, FirstMoveAfterAFitStartsFromTheFittedCamera)
{
    struct Case {
        char const* name;
        GraphEvent event;
        Camera expected;
    };
    // The fitted camera of the box alone in a pane of 296 × 400 is centre (500, 500), scale 0.5.
    Case const cases[] = {
        { "pan", { GraphEvent::Pan { { 10, -20 } } }, { { 480, 540 }, 0.5f } },
        { "zoom about the centre", { GraphEvent::Zoom { {}, 1.2f } }, { { 500, 500 }, 0.6f } },
        { "drag start", { GraphEvent::DragStart { 0 } }, { { 500, 500 }, 0.5f } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Graph g = with_boxes({ { { 500, 500 }, { 400, 36 } } });
        // The resize makes the fit (296 - 96) / 400 = 0.5 and stores it, while the fit stays
        // pending.
        g.apply({ GraphEvent::Resized { { 296, 400 } } });
        ASSERT_TRUE(g.fit_pending);
        EXPECT_EQ(g.center, (Vec2 { 500, 500 })); // stored at the resize already
        g.center = {}; // a stale stored camera, as before the first tick
        g.scale = 1;
        // The move must start from the fitted camera, not from the stale one. The pan gives 500 -
        // 10 / 0.5 = 480 and 500 + 20 / 0.5 = 540; from the stale camera it would end at (-10,
        // 20).
        g.apply(c.event);
        EXPECT_FALSE(g.fit_pending);
        EXPECT_NEAR(g.center.x, c.expected.center.x, 1e-3);
        EXPECT_NEAR(g.center.y, c.expected.center.y, 1e-3);
        EXPECT_FLOAT_EQ(g.scale, c.expected.scale);
    }
}

TEST(GraphCamera, EventsOnTheGraph)
{
    Graph g = with_boxes({ { { 0, 0 }, { 50, 29 } }, { { 100, 0 }, { 50, 29 } } });
    g.fit_pending = false;
    g.scale = 2;
    // The stamp of the cached drawing: an event that changes what is seen has to change it, or the
    // old picture would stay.
    auto const stamp = g.cache.value;
    g.apply({ GraphEvent::Pan { { 10, 4 } } });
    // Deltas are in screen pixels, so at scale 2 they count half in the graph, and the centre
    // moves against the pointer.
    EXPECT_EQ(g.center, (Vec2 { -5, -2 }));
    EXPECT_NE(g.cache.value, stamp);

    g.heat = 0.1f;
    g.apply({ GraphEvent::DragStart { 1 } });
    EXPECT_EQ(g.drag, 1u);
    EXPECT_EQ(g.heat, 0.3f);
    // A speed left over from the simulation must not carry the node on, so the move sets it to
    // zero.
    g.nodes[1].velocity = { 3, 3 };
    g.apply({ GraphEvent::DragMove { { 7, 8 } } });
    EXPECT_EQ(g.nodes[1].position, (Vec2 { 7, 8 }));
    EXPECT_EQ(g.nodes[1].velocity, (Vec2 {}));
    g.apply({ GraphEvent::DragEnd {} });
    EXPECT_FALSE(g.drag);

    // A move after the node list was replaced (no drag) changes nothing.
    g.apply({ GraphEvent::DragMove { { 70, 80 } } });
    EXPECT_EQ(g.nodes[1].position, (Vec2 { 7, 8 }));
    // Nor do events naming a node that is gone.
    g.apply({ GraphEvent::DragStart { 9 } });
    // There are two nodes, so index 9 is out of range. Such an event can arrive after the node
    // list has become shorter, and must be dropped before the index is used.
    g.apply({ GraphEvent::Hover { 9 } });
    EXPECT_FALSE(g.drag);
    EXPECT_FALSE(g.hover);
    g.apply({ GraphEvent::Hover { 0 } });
    EXPECT_EQ(g.hover, 0u);
}

// A tick makes one step for each sixtieth of a second gone by: 50 ms make three. It makes at least
// one, also on the first tick or when the clock went back, and at most four for a slow frame such
// as 500 ms. After a pause of 1500 ms it may make up to 1000, to catch up at once.
TEST(GraphCamera, TickStepsByTheTimeSinceTheLastOne)
{
    using namespace std::chrono_literals;
    struct Case {
        char const* name;
        std::optional<std::chrono::milliseconds> since;
        int steps;
    };
    Case const cases[] = {
        { "first tick", std::nullopt, 1 },
        { "one frame", 16ms, 1 },
        { "three frames", 50ms, 3 },
        { "at most four", 500ms, 4 },
        { "clock went back", -30ms, 1 },
        { "after a pause", 1500ms, 1000 },
    };
    kit::core::Instant const now { std::chrono::hours(2) };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Graph g = with_boxes({ { { 0, 0 }, { 50, 29 } } });
        if (c.since)
            g.last_tick = now - *c.since;
        g.tick(now);
        // The new time is stored even if it lies before the old one, so the next tick counts from
        // the clock as it now is.
        EXPECT_EQ(g.last_tick, now);
        // Each step decays the heat once, until it cools.
        float heat = 1;
        // Cooling from 1 to below 0.004 takes 240 steps, so the 1000 of the pause end early. The
        // limit and the order of test and step must match the graph's own.
        for (int i = 0; i < c.steps && heat > 0.004f; ++i)
            heat += (0 - heat) * 0.0228f;
        EXPECT_FLOAT_EQ(g.heat, heat);
    }
}

TEST(GraphCamera, TickFollowsAPendingFit)
{
    Graph g = with_boxes({ { { 300, 300 }, { 50, 29 } }, { { 340, 300 }, { 50, 29 } } });
    g.viewport = { 800, 600 };
    g.tick(kit::core::Instant { std::chrono::hours(1) });
    // Worked out after the tick, from the places its step left the nodes in: the stored camera
    // must belong to these, not to the ones before.
    auto const fitted = g.fitted_camera(g.viewport);
    ASSERT_TRUE(fitted);
    EXPECT_EQ(g.center, fitted->center);
    g.fit_pending = false;
    g.center = { 1, 1 };
    // With the fit ended, a tick still moves nodes but leaves the camera where the user put it.
    g.tick(kit::core::Instant { std::chrono::hours(1) + std::chrono::milliseconds(16) });
    EXPECT_EQ(g.center, (Vec2 { 1, 1 }));
}

TEST(GraphCamera, HitTestsTopmostFirstWithASlopOfFour)
{
    // Two overlapping boxes; the camera is 1:1 around the origin.
    Graph g = with_boxes({ { { 0, 0 }, { 100, 20 } }, { { 40, 0 }, { 100, 20 } } });
    g.fit_pending = false;
    struct Case {
        Vec2 point;
        std::optional<graph_event::NodeIndex> hit;
    };
    // Grown by four on each side, box 0 covers x -54..54 and box 1 x -14..94, both y -14..14. The
    // left and top edges belong to a box, the right and bottom ones do not.
    Case const cases[] = {
        { { 45, 0 }, 1 }, // in both: the later one
        { { -20, 0 }, 0 },
        { { -54, -14 }, 0 }, // left and top edges of the grown box included
        { { 93.5f, 0 }, 1 },
        { { 94, 0 }, std::nullopt }, // right edge excluded
        { { 0, 14 }, std::nullopt }, // bottom edge excluded
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.point.x);
        EXPECT_EQ(app::graph::web::node_at(g, c.point, { 800, 600 }), c.hit);
    }
    g.scale = 2;
    g.center = { 40, 0 };
    // The offset -120 is -120 / 2 + 40 = -20 in the graph, left of the grown box 1, so box 0 is
    // hit.
    EXPECT_EQ(app::graph::web::node_at(g, { -120, 0 }, { 800, 600 }), 0u); // graph x -20
}

// The result tells the caller whether the graph took the message; false means the pane has to
// handle it.
TEST(GraphRoute, ZoomCommandsWheelAndCanvasEventsAreTheGraphs)
{
    using M = mindmap::editor::MapMessage;
    using ::command::Command;
    using ::command::Kind;
    auto command = [](Kind kind) { return M { M::Command { Command::of(kind) } }; };
    Graph g = with_boxes({ { { 0, 0 }, { 50, 29 } } });
    g.viewport = { 400, 300 };
    g.fit_pending = false;

    EXPECT_TRUE(route_graph_message(g, command(Kind::ZoomIn)));
    EXPECT_FLOAT_EQ(g.scale, 1.2f);
    EXPECT_TRUE(route_graph_message(g, command(Kind::ZoomOut)));
    EXPECT_NEAR(g.scale, 1.0f, 1e-6);
    g.center = { 5, 6 };
    g.scale = 2.5f;
    EXPECT_TRUE(route_graph_message(g, command(Kind::ActualSize)));
    EXPECT_EQ(g.scale, 1.0f);
    EXPECT_EQ(g.center, (Vec2 { 5, 6 }));
    // The viewport is known here, so the camera moves to the box at once, and the fit also stays
    // pending for later changes.
    EXPECT_TRUE(route_graph_message(g, command(Kind::FitView)));
    EXPECT_TRUE(g.fit_pending);
    EXPECT_EQ(g.center, (Vec2 {}));

    // The wheel zoom's point is in the pane: anchor = point - size / 2.
    g.fit_pending = false;
    g.scale = 1;
    // In a pane of 400 × 300 the point (300, 150) is the anchor (100, 0), and the amount 0.25 is a
    // factor of 1.25. Keeping the graph point 100 under it puts the centre at 100 - 80 = 20.
    EXPECT_TRUE(route_graph_message(g, M { M::WheelZoom { 300, 150, 0.25f } }));
    EXPECT_FLOAT_EQ(g.scale, 1.25f);
    EXPECT_NEAR(g.center.x, 100 - 100 / 1.25f, 1e-4);
    EXPECT_EQ(g.center.y, 0);

    EXPECT_TRUE(route_graph_message(g, M { M::Graph { { GraphEvent::Hover { 0 } } } }));
    EXPECT_EQ(g.hover, 0u);

    // Everything else goes on to the pane as for any pane.
    for (Kind other : { Kind::Save, Kind::Undo, Kind::ShowGraph, Kind::AddChild })
        EXPECT_FALSE(route_graph_message(g, command(other)));
    EXPECT_FALSE(route_graph_message(g, M { M::Navigate { ::command::Direction::Up } }));
}

}
