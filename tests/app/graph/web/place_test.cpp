/*
 * Checks how collected files become placed graph nodes, and how an existing graph takes in a
 * changed file list. Each test passes files and index pairs to place_nodes with a fake measurer,
 * so box sizes follow from title lengths alone. The first tests compare a fresh graph with a
 * spiral computed here independently; the later ones call place_nodes again on the same graph and
 * check what survives. Edges are given as indices into the file list of the same call, so they
 * change meaning when a file is inserted.
 */
#include "fixture.hpp"

#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

namespace {

using namespace test::graph;
using app::graph::web::CollectedNode;
using app::graph::web::Graph;
using graph_event::Vec2;
using app::graph::web::place_nodes;

// Without a label the file counts as top-level. note("X", "c") has the path "/nb/c/X.md",
// note("X") has "/nb/X.md".
CollectedNode note(std::string title, std::string label = {})
{
    bool const top = label.empty();
    return { "/nb/" + (top ? "" : label + "/") + title + ".md", title, label, library::DocumentKind::Note, top };
}

Vec2 spiral(std::size_t i, Vec2 anchor = {})
{
    float const r = 60 * std::sqrt(float(i) + 0.5f);
    float const phi = float(i) * 2.3999631f;
    return anchor + Vec2 { std::cos(phi), std::sin(phi) } * (0.5f * r);
}

void expect_near(Vec2 got, Vec2 want)
{
    EXPECT_NEAR(got.x, want.x, 1e-3);
    EXPECT_NEAR(got.y, want.y, 1e-3);
}

TEST(GraphPlace, WithoutFoldersOneSpiralAroundTheOrigin)
{
    FakeMeasurer measurer;
    Graph g;
    place_nodes(g, { note("A"), note("B"), note("C") }, {}, measurer);
    ASSERT_EQ(g.nodes.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        expect_near(g.nodes[i].position, spiral(i));
        EXPECT_EQ(g.nodes[i].velocity, (Vec2 {}));
        EXPECT_FALSE(g.nodes[i].folder);
    }
    EXPECT_EQ(g.heat, 1.0f);
}

TEST(GraphPlace, ThreeFoldersOnTheCircleTopLevelAroundTheOrigin)
{
    FakeMeasurer measurer;
    Graph g;
    // Labels sort as "a", "b", "c" whatever the file order.
    place_nodes(g, { note("X", "c"), note("Top"), note("Y", "a"), note("Z", "b") }, {}, measurer);
    // Folder k of the three in label order: "a" sits at (360, 0), "b" at about (-180, 312). The
    // spiral still counts by index in the whole file list, so Y, alone in "a", takes step 2 and
    // not step 0.
    auto anchor = [](int k) {
        float const theta = 2 * std::numbers::pi_v<float> * float(k) / 3;
        return Vec2 { 360 * std::cos(theta), 360 * std::sin(theta) };
    };
    EXPECT_EQ(g.nodes[0].folder, 2u);
    EXPECT_FALSE(g.nodes[1].folder);
    EXPECT_EQ(g.nodes[2].folder, 0u);
    EXPECT_EQ(g.nodes[3].folder, 1u);
    expect_near(g.nodes[0].position, spiral(0, anchor(2)));
    expect_near(g.nodes[1].position, spiral(1));
    expect_near(g.nodes[2].position, spiral(2, anchor(0)));
    expect_near(g.nodes[3].position, spiral(3, anchor(1)));
}

TEST(GraphPlace, BoxSizesFromTheMeasuredTitle)
{
    FakeMeasurer measurer;
    Graph g;
    CollectedNode map { "/nb/Plan.tovra", "Plan", "", library::DocumentKind::Map, true };
    place_nodes(g, { map, note("Notes") }, {}, measurer);
    // 8 units a byte: a map is ⌈32 + 28⌉ × 36 in semibold 15, a note ⌈40 + 12⌉ × 29 in regular 14.
    EXPECT_EQ(g.nodes[0].size, (Vec2 { 60, 36 }));
    EXPECT_EQ(g.nodes[1].size, (Vec2 { 52, 29 }));
    ASSERT_EQ(measurer.calls.size(), 2u);
    EXPECT_EQ(measurer.calls[0].size, 15);
    EXPECT_EQ(measurer.calls[0].weight, 600);
    EXPECT_EQ(measurer.calls[1].size, 14);
    EXPECT_EQ(measurer.calls[1].weight, 400);
}

TEST(GraphPlace, EdgesNormalisedWithNeighbourLists)
{
    FakeMeasurer measurer;
    Graph g;
    // Pairs are turned smaller index first, sorted and made unique, so { 2, 0 } and { 0, 2 }
    // become one edge. The self-link { 1, 1 } and { 1, 7 }, which points past the three files, are
    // dropped.
    place_nodes(g, { note("A"), note("B"), note("C") }, { { 2, 0 }, { 0, 1 }, { 0, 2 }, { 1, 1 }, { 1, 7 } }, measurer);
    EXPECT_EQ(g.edges, (std::vector<app::graph::web::Edge> { { 0, 1 }, { 0, 2 } }));
    EXPECT_EQ(g.neighbours, (std::vector<std::vector<graph_event::NodeIndex>> { { 1, 2 }, { 0 }, { 0 } }));
}

TEST(GraphPlace, RefreshWithTheSameFilesChangesNothing)
{
    FakeMeasurer measurer;
    Graph g;
    std::vector<CollectedNode> files { note("A"), note("B") };
    place_nodes(g, files, { { 0, 1 } }, measurer);
    // Leaves the heat somewhere between its start and rest, so a refresh that reset it or warmed
    // the graph would show.
    g.settle(30);
    g.hover = 1;
    g.scale = 2;
    Graph const before = g;
    // Another spelling of the same path is the same path.
    files[1].path = "/nb/./B.md";
    place_nodes(g, files, { { 1, 0 } }, measurer);
    EXPECT_EQ(g.heat, before.heat);
    EXPECT_EQ(g.hover, before.hover);
    EXPECT_EQ(g.cache.value, before.cache.value);
    for (std::size_t i = 0; i < 2; ++i)
        EXPECT_EQ(g.nodes[i].position, before.nodes[i].position);
}

TEST(GraphPlace, NewLinkedNoteBesideItsNeighbourAndTheGraphWarms)
{
    FakeMeasurer measurer;
    Graph g;
    place_nodes(g, { note("A"), note("B") }, {}, measurer);
    g.settle(1000);
    ASSERT_LE(g.heat, 0.004f);
    // Hover and drag are node indices. Inserting a file shifts them, B going from 1 to 2, so both
    // have to be cleared or they would name another node.
    g.hover = 0;
    g.drag = 1;
    Vec2 const b = g.nodes[1].position;
    Vec2 const a_velocity = g.nodes[0].velocity;
    place_nodes(g, { note("A"), note("New"), note("B") }, { { 1, 2 } }, measurer);
    ASSERT_EQ(g.nodes.size(), 3u);
    EXPECT_EQ(g.nodes[2].position, b); // kept by path, at its new index
    EXPECT_EQ(g.nodes[1].position, (b + Vec2 { 24, 24 }));
    EXPECT_EQ(g.nodes[1].velocity, (Vec2 {}));
    EXPECT_EQ(g.nodes[0].velocity, a_velocity);
    // Warmed only to 0.3, not to the full 1 of a fresh layout, so the nodes already placed are not
    // thrown about.
    EXPECT_EQ(g.heat, 0.3f);
    EXPECT_FALSE(g.hover);
    EXPECT_FALSE(g.drag);
}

TEST(GraphPlace, FirstNodesOfAnEmptyGraphStartHot)
{
    FakeMeasurer measurer;
    Graph g;
    // A graph without nodes may have cooled long ago; its first files must still get a full
    // layout.
    g.heat = 0.001f;
    place_nodes(g, { note("A") }, {}, measurer);
    EXPECT_EQ(g.heat, 1.0f);
}

}
