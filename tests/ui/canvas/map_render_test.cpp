// Offscreen renders of the fixture map with pixel checks that catch a missing
// branch, a box drawn in the wrong place, a missing connection, selection or
// drop marker.

#include "../../support/paint.hpp"
#include "map_fixture.hpp"
#include "mindmap/layout/text_measurer.hpp"

namespace {

using theme::ColorRole;
using kit::mouse::Button;
using Canvas = test::CanvasFixture;

struct Render : Canvas {
    QImage image;

    void render() { image = sim.render(); }
    QRgb pixel(float map_x, float map_y) const
    {
        auto p = at(map_x, map_y);
        return image.pixel(int(p.x), int(p.y)) & 0xffffff;
    }
    theme::Palette const& palette() const { return theme::current_palette(); }
    QRgb branch_rgb(NodeId id) const { return test::rgb_of(palette().branch(*boxes.find(id)->color)); }
    QRgb fill_rgb(NodeId id) const
    {
        auto bg = palette()[ColorRole::Bg];
        auto c = palette().branch(*boxes.find(id)->color);
        return test::rgb_of({ bg.r + (c.r - bg.r) * 0.14f, bg.g + (c.g - bg.g) * 0.14f, bg.b + (c.b - bg.b) * 0.14f, 1 });
    }
};

TEST_F(Render, BoxesSitWhereTheLayoutPutsThem)
{
    render();
    EXPECT_TRUE(test::near(pixel(0, 0), test::role_rgb(ColorRole::SurfaceHi)));
    for (NodeId id : { a, a1, b, c }) {
        auto const& box = *boxes.find(id);
        SCOPED_TRACE(id);
        EXPECT_TRUE(test::near(pixel(box.x + box.width / 2, box.y + box.height / 2), fill_rgb(id)));
        // Just outside the box's border: nothing of the node.
        EXPECT_FALSE(test::near(pixel(box.x + box.width / 2, box.y - 3), fill_rgb(id)));
    }
    // The main topic's border, in the accent colour.
    EXPECT_TRUE(test::near(pixel(0, -20), test::role_rgb(ColorRole::Accent), 40));
}

TEST_F(Render, EveryLineStyleDrawsEveryBranch)
{
    // C hangs from the main topic's right edge (40, 0) to its own left edge (100, 45):
    // every style passes through the middle, (70, 22.5).
    for (auto style : { mindmap::LineStyle::Curved, mindmap::LineStyle::Straight, mindmap::LineStyle::Angled }) {
        SCOPED_TRACE(int(style));
        map.lines = style;
        render();
        EXPECT_TRUE(test::near(pixel(70, 22.5f), branch_rgb(c), 60));
        // B's branch runs level from (-40, 0) to (-140, 0).
        EXPECT_TRUE(test::near(pixel(-90, 0), branch_rgb(b), 60));
    }
    // Only the angled line runs level first; only the straight one cuts the corner.
    map.lines = mindmap::LineStyle::Angled;
    render();
    EXPECT_TRUE(test::near(pixel(52, 0), branch_rgb(c), 60));
    map.lines = mindmap::LineStyle::Straight;
    render();
    EXPECT_FALSE(test::near(pixel(52, 0), branch_rgb(c), 60));
    EXPECT_TRUE(test::near(pixel(52, 9), branch_rgb(c), 60));
}

TEST_F(Render, ASelectedBorderIsWider)
{
    render();
    auto const& box = *boxes.find(b);
    // The pixel row from 2 to 1 above the box: outside a border 2 wide, three
    // quarters inside one 3.5 wide.
    float beside = box.y - 1.5f;
    QRgb background = image.pixel(0, 0) & 0xffffff;
    EXPECT_TRUE(test::near(pixel(box.x + 30, beside), background, 8));
    selected = { b };
    render();
    EXPECT_FALSE(test::near(pixel(box.x + 30, beside), background, 40));
}

TEST_F(Render, AConnectionIsDrawnDashedFromItsStart)
{
    render();
    QImage before = image;
    map.connections.push_back({ b, c, mindmap::Heads::One });
    render();
    auto path = mindmap::layout::connection_between(map, boxes, map.connections[0]);
    ASSERT_TRUE(path);
    auto points = mindmap::layout::flatten_curve(path->curve);
    // The first dash covers the first 7 units; the point 2 units along it is drawn.
    auto p0 = points[0], p1 = points[1];
    float len = std::hypot(p1.x - p0.x, p1.y - p0.y);
    float t = 2 / len;
    float x = p0.x + (p1.x - p0.x) * t, y = p0.y + (p1.y - p0.y) * t;
    EXPECT_TRUE(test::near(pixel(x, y), branch_rgb(b), 70));
    auto q = at(x, y);
    EXPECT_NE(before.pixel(int(q.x), int(q.y)), image.pixel(int(q.x), int(q.y)));
}

TEST_F(Render, ADragShowsItsGhostAndTheDropMarker)
{
    // A dragged beside B's outer side: a child of B, its ghost on B's left.
    press_at(at(130, 0));
    sim.move_to(at(-250, 0));
    render();
    QRgb accent = test::role_rgb(ColorRole::Accent);
    // The ghost: A's box moved by (-380, 0), stroked in the accent colour.
    EXPECT_TRUE(test::near(pixel(-250, -15), accent, 60));
    // A itself is gone from the scene while it is dragged.
    EXPECT_FALSE(test::near(pixel(130, 0), fill_rgb(a)));
    // The dashed drop line from B's left edge (-200, 0) to the ghost's right edge (-220, 0).
    bool marked = false;
    for (float x = -218; x < -202; x += 1)
        marked = marked || test::near(pixel(x, 0), accent, 60);
    EXPECT_TRUE(marked);
    sim.release(Button::Left);
}

// The pointer's feedback lies above the labels: a ghost dragged onto a node hides
// that node's label. The main topic's hover tint is opaque, so it lies under the main
// topic's own label, which stays readable.
TEST_F(Render, GhostsCoverLabelsWhileTheMainTopicsTintLiesUnderItsOwn)
{
    map.node(b).text = "WWWWWWWW";
    map.node(c).text = "i";
    mindmap::layout::TextMeasurer measurer;
    for (NodeId id : { main, a, a1, b, c })
        mindmap::layout::measure(measures, measurer, { .id = id, .depth = boxes.find(id)->depth, .text = map.node(id).text, .boxed = true });
    QRgb text = test::role_rgb(ColorRole::Text);
    auto label_pixels = [&](float x0, float x1, float y0, float y1) {
        int count = 0;
        for (float y = y0; y < y1; ++y)
            for (float x = x0; x < x1; ++x)
                count += test::near(pixel(x, y), text, 40) ? 1 : 0;
        return count;
    };
    render();
    ASSERT_GT(label_pixels(-198, -180, -12, 12), 0) << "B's label reaches the left end of its box";
    // C moved by (-300, -45): its ghost lies exactly over B, its own label "i" in the middle.
    press_at(at(130, 45));
    sim.move_to(at(-170, 0));
    render();
    EXPECT_EQ(label_pixels(-198, -180, -12, 12), 0) << "the ghost covers B's label";
    sim.release(Button::Left);

    render();
    ASSERT_GT(label_pixels(-30, 30, -15, 15), 0);
    sim.move_to(at(0, 0));
    render();
    EXPECT_GT(label_pixels(-30, 30, -15, 15), 0) << "the hovered main topic keeps its label";
}

// A map taller and wider than the screen, with long connections across it, seen
// through a canvas that builds only what lies near its view: at every step of a
// walk of pans and zooms it draws the same pixels as a scene built with the whole
// map in view, and it builds again only when the view leaves what was built.
TEST_F(Render, AViewDrawsTheSameAsTheWholeSceneAndBuildsOnlyWhenItLeavesTheBuiltPart)
{
    std::vector<NodeId> right, left;
    for (int i = 0; i < 40; ++i) {
        float y = -1000 + 50.0f * float(i);
        right.push_back(add(main, Side::Right, { 400, y, 60, 30 }, 1));
        add(right.back(), Side::Right, { 520, y, 50, 30 }, 2);
        left.push_back(add(main, Side::Left, { -460, y, 60, 30 }, 1));
    }
    for (int i = 0; i < 40; i += 7)
        map.connections.push_back({ right[std::size_t(i)], left[std::size_t(39 - i)], mindmap::Heads::One });
    boxes.generation = mindmap::layout::next_generation();

    struct View {
        char const* name;
        ui::canvas::Point centre;
        float zoom;
        bool builds; // whether this step makes the shapes again
    };
    View const walk[] = {
        { "first view", { 0, 0 }, 1, true },
        { "a pan within the built margin", { 250, 150 }, 1, false },
        { "a zoom in", { 250, 150 }, 2, false },
        { "a pan past the margin", { 500, -700 }, 2, true },
        { "a zoom out", { 500, -700 }, 0.5f, true },
        { "back where it began", { 0, 0 }, 1, true },
    };
    auto builds = [](kit::Simulator& s) { return s.tree().state_as<ui::canvas::MapCanvasState>().scene.builds(); };
    std::uint64_t built = 0;
    for (auto const& v : walk) {
        SCOPED_TRACE(v.name);
        // The reference: a fresh canvas that first saw the whole map, then this view.
        kit::Simulator whole { [this] { return view(); }, { 600, 400 }, test::black_theme() };
        centre = {};
        zoom = 0.2f;
        whole.render();
        centre = v.centre;
        zoom = v.zoom;
        QImage expected = whole.render();
        ASSERT_EQ(builds(whole), 1u) << "the whole scene serves every view inside it";

        render();
        EXPECT_EQ(builds(sim) - built, v.builds ? 1u : 0u);
        built = builds(sim);
        EXPECT_TRUE(image == expected);
    }
}

}
