#include "fixture.hpp"

#include <cstdio>

#include <gtest/gtest.h>

namespace {

using namespace test::graph;

// A small notebook: a few top-level files and two folders, linked across them.
Library fixture()
{
    Library lib;
    lib.add_notebook("/nb", {
                                file("/nb/Home.md"),
                                file("/nb/Ideas.tovra"),
                                folder("/nb/Journal", { file("/nb/Journal/Monday.md"), file("/nb/Journal/Tuesday.md"), file("/nb/Journal/Wednesday.md") }),
                                folder("/nb/Projects", { file("/nb/Projects/Garden.md"), file("/nb/Projects/Garden plan.tovra"), file("/nb/Projects/Kitchen.md") }),
                                file("/nb/Reading list.md"),
                            });
    lib.links = {
        { "/nb/Home.md", { "ideas", "garden", "reading list", "monday" } },
        { "/nb/Journal/Monday.md", { "tuesday", "garden" } },
        { "/nb/Journal/Tuesday.md", { "wednesday", "kitchen" } },
        { "/nb/Projects/Garden.md", { "garden plan", "home" } },
        { "/nb/Projects/Kitchen.md", { "ideas" } },
    };
    return lib;
}

struct Place {
    float x;
    float y;
};

// The settled places, as the layout gave them when this snapshot was taken: the layout
// is deterministic, so any change to it shows here.
std::vector<Place> const SNAPSHOT {
    { 37.129868f, 54.567963f }, // Home
    { -116.451965f, 90.015587f }, // Ideas
    { 95.307968f, -118.310509f }, // Journal › Monday
    { 202.294693f, -20.997574f },
    { 360.721008f, -44.286930f },
    { -91.814537f, -75.807480f }, // Projects › Garden
    { -263.847107f, -43.969387f },
    { 5.038347f, -49.831944f },
    { 107.016151f, 208.476776f }, // Reading list
};

TEST(GraphSnapshot, OpeningAFixedNotebookGivesTheSamePlaces)
{
    Library const lib = fixture();
    FakeMeasurer measurer;
    auto graph = app::graph::web::open_graph(lib.notebooks, lib.targets(), Path("/nb/Home.md"), measurer);
    EXPECT_FALSE(graph.is_running());
    EXPECT_TRUE(graph.fit_pending);
    ASSERT_EQ(graph.nodes.size(), 9u);
    ASSERT_EQ(SNAPSHOT.size(), graph.nodes.size()) << [&] {
        std::string table;
        for (auto const& node : graph.nodes)
            table += "    { " + std::to_string(node.position.x) + "f, " + std::to_string(node.position.y) + "f },\n";
        return table;
    }();
    for (std::size_t i = 0; i < graph.nodes.size(); ++i) {
        SCOPED_TRACE(graph.nodes[i].title);
        EXPECT_NEAR(graph.nodes[i].position.x, SNAPSHOT[i].x, 1e-3);
        EXPECT_NEAR(graph.nodes[i].position.y, SNAPSHOT[i].y, 1e-3);
    }
    // Opening again lays out afresh, to the same places.
    auto again = app::graph::web::open_graph(lib.notebooks, lib.targets(), std::nullopt, measurer);
    for (std::size_t i = 0; i < graph.nodes.size(); ++i)
        EXPECT_EQ(again.nodes[i].position, graph.nodes[i].position);
}

}
