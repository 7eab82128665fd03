#include "map_fixture.hpp"

namespace {

using theme::ColorRole;
using mindmap::canvas::scene::ColorTransition;
using mindmap::canvas::scene::Input;
using mindmap::canvas::scene::Scene;
using Canvas = test::CanvasFixture;

struct SceneTest : Canvas {
    Scene scene;
    std::vector<NodeId> excluded;
    std::optional<ColorTransition> transition;
    kit::Rectangle visible { -300, -200, 600, 400 };

    std::optional<mindmap::canvas::scene::Handout> build(kit::Transform camera = {})
    {
        Input in { map, boxes, measures, nullptr, selected, renaming, selected_connection };
        return scene.build(in, excluded, transition, camera, visible);
    }
    std::size_t shapes() const { return scene.mesh().shapes().size(); }
};

TEST_F(SceneTest, OnlyTheMainTopicDrawsOneBoxAndItsLabel)
{
    mindmap::Map alone = mindmap::Map::from_main_topic("main");
    alone.shape = map_style::NodeShape::Pill;
    mindmap::layout::NodeBoxes one;
    one.boxes = { test::node_box({ -40, -20, 80, 40 }, 0, std::nullopt) };
    one.generation = mindmap::layout::next_generation();
    Input in { alone, one, measures, nullptr, selected, std::nullopt, std::nullopt };
    ASSERT_TRUE(scene.build(in, {}, std::nullopt, {}, visible));
    auto const& s = scene.mesh().shapes();
    ASSERT_EQ(s.size(), 2u); // the fill, then the border
    auto const& palette = theme::current_palette();
    EXPECT_EQ(s[0].color, palette[ColorRole::SurfaceHi]);
    EXPECT_EQ(s[1].color, palette[ColorRole::Accent]);
    EXPECT_EQ(scene.labels(), std::vector<NodeId> { alone.main_topic() });
}

TEST_F(SceneTest, PanningReusesTheSceneAndItsInputsRebuildIt)
{
    ASSERT_TRUE(build());
    auto version = scene.mesh().version();
    // A pan within the margin the scene was built with.
    visible = { -100, -100, 600, 400 };
    build(kit::Transform { 2, 2, 10, 10 });
    EXPECT_EQ(scene.builds(), 1u);
    EXPECT_EQ(scene.mesh().version(), version);

    struct Change {
        char const* name;
        std::function<void()> apply;
        bool rebuilds;
    };
    // The selection's marks are drawn above the scene, so selecting rebuilds nothing.
    Change changes[] = {
        { "selection", [&] { selected = { a }; }, false },
        { "focus", [&] { focused = a; }, false },
        { "selected connection", [&] { selected_connection = std::pair { a, c }; }, false },
        { "shape", [&] { map.shape = map_style::NodeShape::Square; }, true },
        { "line style", [&] { map.lines = map_style::LineStyle::Angled; }, true },
        { "theme", [&] { theme::CURRENT = 3; }, true },
        { "connections", [&] { map.connections.push_back({ a, b, map_style::Heads::Both }); }, true },
        { "heads", [&] { map.connections.back().heads = map_style::Heads::None; }, true },
        { "new boxes", [&] { boxes.generation = mindmap::layout::next_generation(); }, true },
        { "rename", [&] { renaming = c; }, true },
    };
    std::uint64_t builds = scene.builds();
    for (auto const& change : changes) {
        SCOPED_TRACE(change.name);
        change.apply();
        build();
        builds += change.rebuilds ? 1 : 0;
        EXPECT_EQ(scene.builds(), builds);
    }
    theme::CURRENT = 0;
}

// A pasted outline hangs thousands of nodes in one column under the main topic: of
// a branch to a node far below, only the pieces near the screen are built, as one
// shape.
TEST_F(SceneTest, OnlyTheNearPiecesOfAFarBranchAreBuilt)
{
    ASSERT_TRUE(build());
    std::size_t const before = shapes();
    add(main, Side::Right, { 100, 100000, 60, 30 }, 1);
    boxes.generation = mindmap::layout::next_generation();
    ASSERT_TRUE(build());
    EXPECT_GT(shapes(), before) << "the branch leaves the main topic on screen";
    EXPECT_EQ(shapes(), before + 1) << "not its hundreds of pieces far below, nor the near ones each apart";
}

// The column of a paste of thousands of lines sends a branch to each node far below
// through the view beside the main topic, most within a fraction of a pixel of the
// one before: those are left out, the ones that stand apart are drawn, and zooming in
// far enough to tell them apart builds again.
TEST_F(SceneTest, BranchesOfAFanCloserThanAPixelAreDrawnOnce)
{
    ASSERT_TRUE(build());
    std::size_t const before = shapes();
    std::size_t const column = 400;
    for (std::size_t i = 0; i < column; ++i)
        add(main, Side::Right, { 100, 1000 + 50 * float(i), 60, 30 }, 1);
    boxes.generation = mindmap::layout::next_generation();
    ASSERT_TRUE(build());
    std::size_t const at_one = shapes() - before;
    EXPECT_GT(at_one, 1u) << "the fan's spread is more than a pixel wide";
    EXPECT_LT(at_one, column / 4) << "not a shape for each branch";

    auto const builds = scene.builds();
    build(kit::Transform::scale(1.2f));
    EXPECT_EQ(scene.builds(), builds) << "within the reach of the tolerance";
    build(kit::Transform::scale(4));
    EXPECT_EQ(scene.builds(), builds + 1);
    EXPECT_GT(shapes() - before, at_one) << "at four times the zoom more of them stand apart";
}

// A relayout moves few connections: a build keeps the dashes of the others, and the
// scene is the one a fresh build makes.
TEST_F(SceneTest, ABuildWalksTheDashesOfMovedConnectionsAlone)
{
    map.connections.push_back({ a1, b, map_style::Heads::One });
    auto const same_as_fresh = [&] {
        Scene fresh;
        Input in { map, boxes, measures, nullptr, selected, renaming, selected_connection };
        ASSERT_TRUE(fresh.build(in, excluded, transition, {}, visible));
        auto const& made = fresh.mesh().shapes();
        auto const& kept = scene.mesh().shapes();
        ASSERT_EQ(kept.size(), made.size());
        for (std::size_t i = 0; i < made.size(); ++i) {
            EXPECT_EQ(kept[i].path, made[i].path) << "shape " << i;
            EXPECT_EQ(kept[i].color, made[i].color) << "shape " << i;
        }
    };
    ASSERT_TRUE(build());
    ASSERT_EQ(scene.dashes_walked(), 1u);
    boxes.generation = mindmap::layout::next_generation(); // laid out again, nothing moved
    ASSERT_TRUE(build());
    EXPECT_EQ(scene.builds(), 2u);
    EXPECT_EQ(scene.dashes_walked(), 1u);
    same_as_fresh();
    boxes.boxes[b]->y += 40;
    boxes.generation = mindmap::layout::next_generation();
    ASSERT_TRUE(build());
    EXPECT_EQ(scene.dashes_walked(), 2u);
    same_as_fresh();
}

TEST_F(SceneTest, DraggedSubtreesAndTheirConnectionsLeaveTheScene)
{
    build();
    auto without = shapes();
    map.connections.push_back({ a1, b, map_style::Heads::One });
    build();
    auto all = shapes();
    auto connection = all - without; // its runs of dashes, and its head and dots
    ASSERT_GE(connection, 2u);
    EXPECT_EQ(scene.labels(), (std::vector<NodeId> { main, a, a1, b, c }));
    excluded = { a };
    build();
    // A's and A1's branch, fill and border, and the connection.
    EXPECT_EQ(shapes(), all - 6 - connection);
    EXPECT_EQ(scene.labels(), (std::vector<NodeId> { main, b, c }));
    excluded.clear();
    build();
    EXPECT_EQ(shapes(), all);
}

TEST_F(SceneTest, TheRenamedNodeKeepsItsShapeButNotItsLabel)
{
    renaming = b;
    build();
    EXPECT_EQ(scene.labels(), (std::vector<NodeId> { main, a, a1, c }));
}

TEST_F(SceneTest, AColourTransitionRecoloursTheMovedSubtreeInPlace)
{
    base::Color old { 1, 0, 0, 1 };
    transition = ColorTransition { a, old, 0 };
    build();
    auto builds = scene.builds();
    auto const& palette = theme::current_palette();
    base::Color now = palette.branch(*boxes.find(a)->color);
    auto count = [&](base::Color colour) {
        return std::count_if(scene.mesh().shapes().begin(), scene.mesh().shapes().end(),
            [&](auto const& s) { return s.color == colour; });
    };
    // A's and A1's branches and borders show the old colour; the fills keep their mix.
    EXPECT_EQ(count(old), 4);
    transition->progress = 1;
    build();
    EXPECT_EQ(count(old), 0);
    EXPECT_EQ(scene.builds(), builds);
    transition.reset();
    build();
    EXPECT_EQ(scene.builds(), builds); // the built colours come back in place
    EXPECT_EQ(count(old), 0);
    EXPECT_GE(count(now), 4);
}

}
