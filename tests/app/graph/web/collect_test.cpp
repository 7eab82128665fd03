/*
 * Checks how the notebooks' trees and the recorded links become the nodes and edges of a graph.
 * The trees are walked in order, and a node's index is its place in that walk; the edges refer to
 * nodes by it. Link names are resolved against the same files, so the order of the files also
 * decides which of several equal names a link reaches. A later refresh collects again and carries
 * the places of known nodes over.
 */
#include "fixture.hpp"

#include <gtest/gtest.h>

namespace {

using namespace test::graph;
using app::graph::web::Edge;

std::vector<std::string> titles(app::graph::web::Collected const& c)
{
    std::vector<std::string> out;
    for (auto const& node : c.nodes)
        out.push_back(node.title);
    return out;
}

TEST(GraphCollect, NothingToCollect)
{
    Library none;
    auto empty = none.collect();
    EXPECT_TRUE(empty.nodes.empty());
    EXPECT_TRUE(empty.edges.empty());

    Library folders_only;
    // Folders make no nodes of their own, however deep they are nested.
    folders_only.add_notebook("/nb", { folder("/nb/Empty", {}), folder("/nb/Also", { folder("/nb/Also/Deeper", {}) }) });
    EXPECT_TRUE(folders_only.collect().nodes.empty());
}

TEST(GraphCollect, FilesDepthFirstAcrossNotebooksInOrder)
{
    Library lib;
    // A folder's files come where the folder stands among its siblings, so Two and Three precede
    // Four. The second notebook follows when the first is finished.
    lib.add_notebook("/a", { file("/a/One.md"), folder("/a/F", { file("/a/F/Two.tovra"), folder("/a/F/G", { file("/a/F/G/Three.md") }) }), file("/a/Four.md") });
    lib.add_notebook("/b", { file("/b/Five.md") });
    auto c = lib.collect();
    EXPECT_EQ(titles(c), (std::vector<std::string> { "One", "Two", "Three", "Four", "Five" }));
    EXPECT_EQ(c.nodes[1].kind, library::DocumentKind::Map);
    EXPECT_EQ(c.nodes[0].kind, library::DocumentKind::Note);
}

// An edge has no direction: it is stored with the lower index first, once for each pair, and the
// list is sorted. Gamma (4) linking twice to Alpha (0) gives one { 0, 4 }, and Beta (1) linking to
// Gamma gives { 1, 4 }. A link from a file to itself gives none.
TEST(GraphCollect, EdgesOnePerLinkedPair)
{
    struct Case {
        char const* name;
        std::map<Path, std::vector<std::string>> links;
        std::vector<Edge> edges;
    };
    // Files: 0 Alpha.md, 1 Beta.md, 2 Plan.md, 3 plan.tovra (same name, collected second), 4 Gamma.md.
    Case const cases[] = {
        { "self link", { { "/nb/Alpha.md", { "alpha" } } }, {} },
        { "to each other", { { "/nb/Alpha.md", { "beta" } }, { "/nb/Beta.md", { "alpha" } } }, { { 0, 1 } } },
        { "several times, later file first", { { "/nb/Gamma.md", { "alpha", "alpha" } }, { "/nb/Beta.md", { "gamma" } } }, { { 0, 4 }, { 1, 4 } } },
        { "name shared by a note and a map reaches the first", { { "/nb/Gamma.md", { "plan" } }, { "/nb/plan.tovra", { "alpha" } } }, { { 0, 3 }, { 2, 4 } } },
        { "unknown name", { { "/nb/Alpha.md", { "nowhere", "beta" } } }, { { 0, 1 } } },
        { "names read as opening the link reads them", { { "/nb/Alpha.md", { "Beta", "beta " } } }, { { 0, 1 } } },
        { "file without a record", { { "/nb/Missing.md", { "alpha" } } }, {} },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Library lib;
        // The order fixes the indices in the cases. Plan.md comes before plan.tovra, so the name
        // "plan" reaches 2, while the links recorded for the map's own path still start from 3.
        lib.add_notebook("/nb", { file("/nb/Alpha.md"), file("/nb/Beta.md"), file("/nb/Plan.md"), file("/nb/plan.tovra"), file("/nb/Gamma.md") });
        lib.links = c.links;
        auto collected = lib.collect();
        // The number of nodes depends on the files alone: a link to an unknown name or a record
        // for a missing file adds none.
        EXPECT_EQ(collected.nodes.size(), 5u);
        EXPECT_EQ(collected.edges, c.edges);
    }
}

TEST(GraphCollect, ALinkNamingFoldersReachesTheFileOfThatNameInThem)
{
    // Files: 0 Home/Plan.md, 1 Work/Plan.md, 2 Links.md.
    struct Case {
        char const* link;
        std::vector<Edge> edges;
    };
    // The bare name takes the first Plan collected, the one in Home. A folder that does not match
    // gives no edge at all, and no falling back to another file of that name.
    for (Case const& c : { Case { "work/plan", { { 1, 2 } } }, Case { "home/plan", { { 0, 2 } } }, Case { "plan", { { 0, 2 } } },
             Case { "elsewhere/plan", {} } }) {
        SCOPED_TRACE(c.link);
        Library lib;
        lib.add_notebook("/nb", { folder("/nb/Home", { file("/nb/Home/Plan.md") }), folder("/nb/Work", { file("/nb/Work/Plan.md") }), file("/nb/Links.md") });
        lib.links = { { "/nb/Links.md", { c.link } } };
        EXPECT_EQ(lib.collect().edges, c.edges);
    }
}

TEST(GraphCollect, FolderLabelsAndTopLevel)
{
    Library lib;
    // The label is made of the folders between the notebook and the file, so Deep.md gets
    // "Projects" and "2024", and Top.md gets none.
    lib.add_notebook("/nb", { file("/nb/Top.md"), folder("/nb/Projects", { folder("/nb/Projects/2024", { file("/nb/Projects/2024/Deep.md") }), folder("/nb/Projects/Inner", { file("/nb/Projects/Inner/Own.md") }) }) });
    // A notebook inside the other one: its files take labels relative to it.
    lib.add_notebook("/nb/Projects/Inner", { file("/nb/Projects/Inner/Own.md"), folder("/nb/Projects/Inner/Sub", { file("/nb/Projects/Inner/Sub/Low.md") }) });
    lib.add_notebook("/other/", { file("/other/Far.md") });
    auto c = lib.collect();
    struct Row {
        std::string title;
        std::string label;
        bool top_level;
    };
    // Own has two rows because both trees contain the file, and each entry makes a node. Both are
    // labelled from the innermost notebook that holds them, not from the one whose tree was
    // walked.
    std::vector<Row> const expected {
        { "Top", "", true },
        { "Deep", "Projects \u203A 2024", false },
        { "Own", "", true }, // in the outer notebook's tree too, but the inner folder is a notebook
        { "Own", "", true },
        { "Low", "Sub", false },
        { "Far", "", true }, // a trailing separator makes no difference
    };
    // Stops the test here if the counts differ, since the loop reads c.nodes by the indices of the
    // expected rows.
    ASSERT_EQ(c.nodes.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].title);
        EXPECT_EQ(c.nodes[i].title, expected[i].title);
        EXPECT_EQ(c.nodes[i].folder_label, expected[i].label);
        EXPECT_EQ(c.nodes[i].top_level, expected[i].top_level);
    }
}

TEST(GraphCollect, RefreshKeepsPlacesAndGoesOnWithoutSettling)
{
    Library lib;
    lib.add_notebook("/nb", { file("/nb/A.md"), file("/nb/B.md") });
    FakeMeasurer measurer;
    auto graph = app::graph::web::open_graph(lib.notebooks, lib.targets(), std::nullopt, measurer);
    ASSERT_FALSE(graph.is_running());
    // Opening the graph has settled it, so this place would change if the refresh laid everything
    // out anew.
    auto const a = graph.nodes[0].position;
    lib.add_notebook("/other", { file("/other/C.md") });
    lib.links["/other/C.md"] = { "a" };
    app::graph::web::refresh_graph(graph, lib.notebooks, lib.targets(), measurer);
    ASSERT_EQ(graph.nodes.size(), 3u);
    EXPECT_EQ(graph.nodes[0].position, a);
    // C is new and linked to A, so it starts beside A, moved by 24 both ways so that the two do
    // not lie on one point.
    EXPECT_EQ(graph.nodes[2].position, (a + graph_event::Vec2 { 24, 24 }));
    EXPECT_EQ(graph.edges, (std::vector<Edge> { { 0, 2 } }));
    EXPECT_EQ(graph.heat, 0.3f); // warmed, not settled
}

TEST(GraphCollect, FileOutsideEveryNotebookHasNoLabel)
{
    Library lib;
    // The folder is in the notebook's tree, but its path is not below /nb, so no label can be
    // worked out from it.
    lib.add_notebook("/nb", { folder("/elsewhere", { file("/elsewhere/Stray.md") }) });
    auto c = lib.collect();
    ASSERT_EQ(c.nodes.size(), 1u);
    EXPECT_EQ(c.nodes[0].folder_label, "");
    // An empty label does not by itself mean that a file lies at the top of a notebook; the flag
    // has to be asked.
    EXPECT_FALSE(c.nodes[0].top_level);
}

}
