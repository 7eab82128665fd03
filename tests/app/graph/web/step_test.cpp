/*
 * Checks the layout's simulation: single steps against forces worked out by hand, overlap removal,
 * the grid that finds nearby nodes, and whole runs for repeatability and rest. Small tests build a
 * graph straight from boxes; large ones go through place_nodes to get folders and edges as well. A
 * step cools the graph, turns forces into velocities and moves the nodes, and heat decides when it
 * counts as settled. Several tests compare results exactly, so even a reordering of floating-point
 * sums in the layout can make them fail.
 */
#include "fixture.hpp"

#include "app/graph/web/grid.hpp"

#include <cmath>
#include <cstring>
#include <random>

#include <gtest/gtest.h>

namespace {

using namespace test::graph;
using app::graph::web::Graph;
using app::graph::web::GraphNode;
using graph_event::Vec2;

// The path is built from the position, so boxes at one place share a path. That does no harm here,
// as stepping tells nodes apart by index.
GraphNode box(Vec2 position, Vec2 size = { 100, 29 })
{
    GraphNode node;
    node.position = position;
    node.size = size;
    node.path = "/nb/" + std::to_string(position.x) + "_" + std::to_string(position.y) + ".md";
    return node;
}

// Builds a graph without edges, skipping place_nodes. The neighbour lists must still match the
// nodes in number, one empty list for each.
Graph of(std::vector<GraphNode> nodes)
{
    Graph g;
    g.nodes = std::move(nodes);
    g.neighbours.resize(g.nodes.size());
    return g;
}

TEST(GraphStep, NodesAtOnePlacePartInDirectionsFixedByTheirIndices)
{
    for (int run = 0; run < 2; ++run) {
        Graph g = of({ box({ 0, 0 }), box({ 0, 0 }) });
        g.step();
        // The heat after one step's cooling, 0.9772; 900 is the push and 0.6 the damping. Node 0
        // gets cos 17 × -900 × 0.9772 × 0.6 ≈ 145 along x. The angles 17 and 31 are unrelated, so
        // the two pushes are not opposite, yet they are the same in both runs.
        float const e = 1 - 0.0228f;
        // Each is pushed away from the other along (cos a, sin a), a = 17 × other + 31 × self.
        EXPECT_NEAR(g.nodes[0].velocity.x, std::cos(17.0f) * -900 * e * 0.6f, 1e-2);
        EXPECT_NEAR(g.nodes[0].velocity.y, std::sin(17.0f) * -900 * e * 0.6f, 1e-2);
        EXPECT_NEAR(g.nodes[1].velocity.x, std::cos(31.0f) * -900 * e * 0.6f, 1e-2);
        EXPECT_NEAR(g.nodes[1].velocity.y, std::sin(31.0f) * -900 * e * 0.6f, 1e-2);
        EXPECT_NE(g.nodes[0].position, g.nodes[1].position);
    }
}

TEST(GraphStep, CoolsIn240StepsTheLastRemovingOverlaps)
{
    Graph g = of({ box({ 0, 0 }), box({ 500, 0 }) });
    // Each step keeps 0.9772 of the heat: from 1 that leaves about 0.00404 after 239 steps and
    // 0.00394 after 240, on either side of the 0.004 at which the graph rests.
    for (int i = 0; i < 239; ++i)
        g.step();
    EXPECT_TRUE(g.is_running());
    g.step();
    EXPECT_FALSE(g.is_running());
    // From 0.3 it takes 188.
    g.heat = 0.3f;
    // The same count from the heat of a refresh: 0.3 × 0.9772^187 ≈ 0.00402 still runs, one step
    // more gives 0.00393.
    for (int i = 0; i < 187; ++i)
        g.step();
    EXPECT_TRUE(g.is_running());
    g.step();
    EXPECT_FALSE(g.is_running());
}

TEST(GraphStep, DraggedNodeStaysWhileTheOthersMoveWarm)
{
    Graph g = of({ box({ 10, 10 }), box({ 60, 15 }), box({ 400, 300 }) });
    g.heat = 0.001f; // cooled
    g.drag = 0;
    // A speed left over from before the drag must be cleared, or the node would shoot off when
    // released.
    g.nodes[0].velocity = { 5, 5 };
    auto const others = g.nodes;
    g.step();
    EXPECT_EQ(g.nodes[0].position, (Vec2 { 10, 10 }));
    EXPECT_EQ(g.nodes[0].velocity, (Vec2 {}));
    EXPECT_NE(g.nodes[1].position, others[1].position);
    // Centring alone at effective heat 0.3 pulls the far node: (-0.035 x, -0.085 y) × 0.3 × 0.6.
    EXPECT_NEAR(g.nodes[2].velocity.x, -0.035f * 0.3f * 400 * 0.6f, 1e-4);
    EXPECT_NEAR(g.nodes[2].velocity.y, -0.085f * 0.3f * 300 * 0.6f, 1e-4);
}

TEST(GraphStep, OverlapRemovalAlongTheSmallerShare)
{
    struct Case {
        char const* name;
        Vec2 other;
        Vec2 first_after;
        Vec2 second_after;
    };
    // Boxes of 100 × 29 with the margin of 16: x overlap 116 - |dx|, y overlap 45 - |dy|.
    Case const cases[] = {
        { "along x when its overlap is under twice the y overlap", { 50, 5 }, { -33, 0 }, { 83, 5 } },
        { "along y otherwise", { 10, 20 }, { 0, -12.5f }, { 10, 32.5f } },
        { "to the left by the sign of the offset", { -50, 5 }, { 33, 0 }, { -83, 5 } },
        { "apart enough already", { 116, 0 }, { 0, 0 }, { 116, 0 } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Graph g = of({ box({ 0, 0 }), box(c.other) });
        // Called directly so that no force moves the boxes and the shifts can be compared exactly.
        g.remove_overlaps();
        EXPECT_EQ(g.nodes[0].position, c.first_after);
        EXPECT_EQ(g.nodes[1].position, c.second_after);
    }
}

TEST(GraphStep, CoincidentBoxesAreSeparatedTooWithoutVelocities)
{
    Graph g = of({ box({ 0, 0 }), box({ 0, 0 }), box({ 0, 0 }) });
    // Without heat no force adds velocity, so what parts the boxes can only be the overlap removal
    // within the step.
    g.heat = 0.0f;
    g.step();
    for (std::size_t a = 0; a < 3; ++a) {
        EXPECT_EQ(g.nodes[a].velocity, (Vec2 {}));
        for (std::size_t b = a + 1; b < 3; ++b) {
            Vec2 const d = g.nodes[b].position - g.nodes[a].position;
            // Being apart along one axis is enough; the 1e-3 leaves room for rounding.
            EXPECT_TRUE(std::abs(d.x) >= 116 - 1e-3 || std::abs(d.y) >= 45 - 1e-3) << a << " " << b;
        }
    }
}

TEST(GraphGrid, CellsSaturateAndNeighbourhoodsStayInOrder)
{
    // Cells are 360 wide and rounded down, so -0.1 falls in cell -1 and not 0. Values beyond the
    // int range stop at its ends and NaN becomes 0, since converting such floats directly would be
    // undefined.
    EXPECT_EQ(app::graph::web::cell_coordinate(359.9f), 0);
    EXPECT_EQ(app::graph::web::cell_coordinate(-0.1f), -1);
    EXPECT_EQ(app::graph::web::cell_coordinate(1e30f), 2147483647);
    EXPECT_EQ(app::graph::web::cell_coordinate(-1e30f), -2147483647 - 1);
    EXPECT_EQ(app::graph::web::cell_coordinate(NAN), 0);

    // Nodes 1 and 3 share column 0, node 0 at x 370 is in column 1, and the two at 1e30 share the
    // last column there is.
    Graph g = of({ box({ 370, 10 }), box({ 10, 10 }), box({ 1e30f, 0 }), box({ 20, 20 }), box({ 1e30f, 0 }) });
    app::graph::web::Grid const grid(g.nodes);
    std::vector<graph_event::NodeIndex> seen;
    for (auto cell : grid.neighbourhood(1))
        seen.insert(seen.end(), cell.begin(), cell.end());
    // Column x 0 before column x 1; within a cell by index.
    EXPECT_EQ(seen, (std::vector<graph_event::NodeIndex> { 1, 3, 0 }));
    seen.clear();
    // At the edge, the next column over saturates to the same cell; visiting it again would list 2
    // and 4 more than once and count their forces repeatedly.
    for (auto cell : grid.neighbourhood(2))
        seen.insert(seen.end(), cell.begin(), cell.end());
    // The saturated edge cell is visited once.
    EXPECT_EQ(seen, (std::vector<graph_event::NodeIndex> { 2, 4 }));
}

// Large graphs share the pair loop among threads; the places must not depend on which
// thread took which node.
TEST(GraphStep, LargeGraphsStepTheSameOnEveryRun)
{
    std::vector<app::graph::web::CollectedNode> files;
    std::vector<app::graph::web::Edge> edges;
    for (std::size_t i = 0; i < 6000; ++i) {
        std::string label = i % 5 ? std::to_string(i % 7) : std::string();
        files.push_back({ "/nb/" + label + "/" + std::to_string(i) + ".md", "Note " + std::to_string(i), label, library::DocumentKind::Note, label.empty() });
        // Spreads links over the whole graph by a fixed rule, so that no random source is needed.
        edges.emplace_back(i, (i * 7919) % 6000);
    }
    FakeMeasurer measurer;
    Graph first;
    app::graph::web::place_nodes(first, files, edges, measurer);
    // A copy, so both graphs start from the same bits and any difference must come from stepping.
    Graph second = first;
    for (int i = 0; i < 3; ++i) {
        first.step();
        second.step();
    }
    for (std::size_t i = 0; i < files.size(); ++i)
        ASSERT_EQ(first.nodes[i].position, second.nodes[i].position) << i;
}

// The bits of every place and velocity of a graph large enough to share its pairs
// among threads, dense enough for collisions, with nodes at one place and a drag, after
// some steps: the layout's arithmetic is exact, and any change to it shows here.
TEST(GraphStep, ALargeGraphStepsToTheSameBits)
{
    std::vector<app::graph::web::CollectedNode> files;
    std::vector<app::graph::web::Edge> edges;
    for (std::size_t i = 0; i < 2500; ++i) {
        std::string label = i % 3 ? std::to_string(i % 5) : std::string();
        files.push_back({ "/nb/" + label + "/" + std::to_string(i) + ".md", std::string(1 + i % 23, 'n'), label, library::DocumentKind::Note, label.empty() });
        edges.emplace_back(i, (i * 7919) % 2500);
        edges.emplace_back(i, (i + 1) % 2500);
    }
    FakeMeasurer measurer;
    Graph g;
    app::graph::web::place_nodes(g, files, edges, measurer);
    // Puts every 40th node exactly on the one before it, which brings in the fixed directions used
    // for coincident nodes.
    for (std::size_t i = 40; i < g.nodes.size(); i += 40)
        g.nodes[i].position = g.nodes[i - 1].position;
    std::uint64_t hash = 14695981039346656037u;
    // Mixes the raw bits rather than the value, so 0 and -0 count as different though they compare
    // equal. The result depends on order, and the multiplication wraps, as unsigned arithmetic is
    // defined to do.
    auto mix = [&](float v) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        hash = (hash ^ bits) * 1099511628211u;
    };
    for (int i = 0; i < 30; ++i) {
        // Node 7 is held for ten steps and then let go, so the hash covers both a drag and the
        // movement after it.
        g.drag = i < 10 ? std::optional<graph_event::NodeIndex>(7) : std::nullopt;
        g.step();
    }
    for (auto const& node : g.nodes) {
        mix(node.position.x);
        mix(node.position.y);
        mix(node.velocity.x);
        mix(node.velocity.y);
    }
    // Any deliberate change to the arithmetic, even to the order of a sum, calls for a new value
    // here.
    EXPECT_EQ(hash, 9550716249581530097u);
}

// Random graphs of up to 80 files in up to four folders, some at one place.
TEST(GraphStep, AnyGraphStaysFiniteAndSettles)
{
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        // At least one file, which also keeps the remainders by count below from dividing by zero.
        std::size_t const count = 1 + random() % 80;
        std::vector<app::graph::web::CollectedNode> files;
        for (std::size_t i = 0; i < count; ++i) {
            std::string label = random() % 3 ? std::string(1, char('a' + random() % 4)) : std::string();
            std::string title(1 + random() % 30, char('A' + random() % 26));
            files.push_back({ "/nb/" + label + "/" + std::to_string(i) + ".md", title, label,
                random() % 2 ? library::DocumentKind::Map : library::DocumentKind::Note, label.empty() });
        }
        std::vector<app::graph::web::Edge> edges;
        // Random pairs may repeat or link a file to itself; place_nodes drops those.
        for (std::size_t e = random() % (2 * count); e > 0; --e)
            edges.emplace_back(random() % count, random() % count);
        FakeMeasurer measurer;
        Graph g;
        app::graph::web::place_nodes(g, files, edges, measurer);
        // Every fourth seed piles all nodes on the origin, the hardest start for pushing them
        // apart.
        if (seed % 4 == 0) {
            for (auto& node : g.nodes)
                node.position = {};
        }
        // Far more than the 240 steps a full heat of 1 needs, so the graph must be at rest
        // afterwards.
        g.settle(1000);
        // Finite, and near the origin: centring holds the picture together.
        for (auto const& node : g.nodes) {
            ASSERT_TRUE(std::isfinite(node.position.x) && std::isfinite(node.position.y));
            ASSERT_TRUE(std::isfinite(node.velocity.x) && std::isfinite(node.velocity.y));
            EXPECT_LT(node.position.length(), 5000);
        }
        // Once cool, the animation tick leaves it alone.
        EXPECT_FALSE(g.is_running());
    }
}

}
