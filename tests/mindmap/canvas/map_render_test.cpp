// Offscreen renders of the fixture map with pixel checks that catch a missing
// branch, a box drawn in the wrong place, a missing connection, selection or
// drop marker.

#include "../../support/paint.hpp"
#include "map_fixture.hpp"
#include "kit/cursor.hpp"
#include "kit/qt_convert.hpp"
#include "kit/renderer.hpp"
#include "kit/user_interface.hpp"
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
    // Columns of nodes above and below the screen on both sides, and connections across.
    void add_columns()
    {
        std::vector<NodeId> right, left;
        for (int i = 0; i < 40; ++i) {
            float y = -1000 + 50.0f * float(i);
            right.push_back(add(main, Side::Right, { 400, y, 60, 30 }, 1));
            add(right.back(), Side::Right, { 520, y, 50, 30 }, 2);
            left.push_back(add(main, Side::Left, { -460, y, 60, 30 }, 1));
        }
        for (int i = 0; i < 40; i += 7)
            map.connections.push_back({ right[std::size_t(i)], left[std::size_t(39 - i)], map_style::Heads::One });
        boxes.generation = mindmap::layout::next_generation();
    }
    mindmap::canvas::scene::Scene const& scene_of(kit::Simulator& s) { return s.tree().state_as<mindmap::canvas::MapCanvasState>().scene; }
    // The view of a canvas that has drawn nothing before, once its scene is kept in
    // tiles: the first frame of a scene is drawn directly, the second from tiles.
    QImage fresh(float scale, QImage* direct = nullptr)
    {
        kit::Simulator again { [this] { return view(); }, { 600, 400 }, test::black_theme() };
        QImage first = again.render(scale);
        if (direct)
            *direct = first;
        return again.render(scale);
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
    for (auto style : { map_style::LineStyle::Curved, map_style::LineStyle::Straight, map_style::LineStyle::Angled }) {
        SCOPED_TRACE(int(style));
        map.lines = style;
        render();
        EXPECT_TRUE(test::near(pixel(70, 22.5f), branch_rgb(c), 60));
        // B's branch runs level from (-40, 0) to (-140, 0).
        EXPECT_TRUE(test::near(pixel(-90, 0), branch_rgb(b), 60));
    }
    // Only the angled line runs level first; only the straight one cuts the corner.
    map.lines = map_style::LineStyle::Angled;
    render();
    EXPECT_TRUE(test::near(pixel(52, 0), branch_rgb(c), 60));
    map.lines = map_style::LineStyle::Straight;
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
    map.connections.push_back({ b, c, map_style::Heads::One });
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

// A ghost dragged onto a node stands beside it, so that node's label, where it would
// drop, stays readable. The main topic's hover tint is opaque, so it lies under the
// main topic's own label, which stays readable too.
TEST_F(Render, ADropTargetsLabelStaysReadableAndTheMainTopicsTintLiesUnderItsOwn)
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
    // C moved by (-300, -45) would lie exactly over B: its ghost stands beside B instead.
    press_at(at(130, 45));
    sim.move_to(at(-170, 0));
    render();
    EXPECT_GT(label_pixels(-198, -180, -12, 12), 0) << "B's label stays readable";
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
    add_columns();

    struct View {
        char const* name;
        mindmap::canvas::Point centre;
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
    auto builds = [](kit::Simulator& s) { return s.tree().state_as<mindmap::canvas::MapCanvasState>().scene.builds(); };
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

// The drawn scene is kept in tiles of device pixels: a pan blits the tiles it has
// and draws only those it uncovers, and shows what a canvas drawing that view
// afresh shows, at whole and fractional offsets, at any zoom and device pixel
// ratio. Drawing from tiles places the scene as drawing it directly does.
TEST_F(Render, APanFromKeptTilesShowsWhatAFreshCanvasShows)
{
    add_columns();
    show_grid = true;
    struct Case {
        char const* name;
        float zoom;
        float scale; // device pixels per pixel
        mindmap::canvas::Point to; // the centre panned to from (0, 0)
    };
    Case const cases[] = {
        { "whole pixels", 1, 1, { 130, -70 } },
        { "a fraction of a pixel", 1, 1, { 0.3f, 0.6f } },
        { "fractions, zoomed out", 0.5f, 1, { -333.3f, 217.9f } },
        { "zoomed in, past a tile", 2, 1, { 140, 0 } },
        { "two device pixels a pixel", 1.25f, 2, { 77.7f, -41.1f } },
        { "one and a half", 0.8f, 1.5f, { -250, 180.5f } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        sim.tree() = {};
        zoom = c.zoom;
        centre = {};
        sim.render(c.scale);
        sim.render(c.scale);
        std::uint64_t const drawn = scene_of(sim).tiles().drawn(), builds = scene_of(sim).builds();
        ASSERT_GT(drawn, 0u);
        centre = c.to;
        QImage panned = sim.render(c.scale);
        ASSERT_EQ(scene_of(sim).builds(), builds) << "the pan stays inside the built scene";
        std::uint64_t const drawn_by_pan = scene_of(sim).tiles().drawn() - drawn;

        QImage direct;
        QImage afresh = fresh(c.scale, &direct);
        EXPECT_TRUE(panned == afresh);
        // At the image's edges Qt's rasteriser places strokes that come from far
        // outside it up to half a pixel off; the tiles, drawn past their own edges,
        // do not, so the direct drawing is compared inside that band.
        QRect const inside = panned.rect().adjusted(16, 16, -16, -16);
        EXPECT_TRUE(test::same_image(panned.copy(inside), direct.copy(inside)));
        EXPECT_LT(drawn_by_pan, drawn) << "tiles the pan kept are not drawn again";
    }
}

// A window on a high-density screen paints onto a device with its own pixel ratio.
// The canvas, dot grid and all, shows there what it shows drawn at as many device
// pixels a pixel onto a plain image, where every dot is placed at device resolution:
// a dot grid made at the painter's logical resolution and scaled up shows blurred.
TEST_F(Render, AHighDensityDeviceShowsWhatItsScaleShows)
{
    show_grid = true;
    struct Case {
        char const* name;
        float ratio;
        float zoom;
        mindmap::canvas::Point centre;
    };
    Case const cases[] = {
        { "two device pixels a pixel", 2, 1, { 0, 0 } },
        { "two, off the grid's points", 2, 0.75f, { 3.3f, -7.1f } },
        { "one and a half", 1.5f, 1, { 0.5f, 0.25f } },
        { "one and a half, a fractional device step", 1.5f, 0.3f, { -40.7f, 12.2f } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        zoom = c.zoom;
        centre = c.centre;
        scale_factor = c.ratio;
        QImage device(int(600 * c.ratio), int(400 * c.ratio), QImage::Format_ARGB32_Premultiplied);
        device.setDevicePixelRatio(c.ratio);
        auto const theme = test::black_theme();
        device.fill(kit::to_qcolor(theme.palette().background));
        {
            kit::Tree tree;
            kit::UserInterface ui(view(), tree, { 600, 400 });
            kit::Renderer renderer;
            ui.draw(renderer, theme, kit::Style { theme.palette().text }, {});
            QPainter painter(&device);
            renderer.flush(painter, c.ratio);
        }
        kit::Simulator plain { [this] { return view(); }, { 600, 400 }, theme };
        QImage const scaled = plain.render(c.ratio);
        device.setDevicePixelRatio(1);
        EXPECT_TRUE(test::same_image(device, scaled));
    }
}

// Selecting, moving the selection and selecting a connection build no scene and
// draw no tile: the marks lie above the kept drawing.
TEST_F(Render, SelectingBuildsNoSceneAndDrawsNoTile)
{
    map.connections.push_back({ b, c, map_style::Heads::One });
    sim.render();
    sim.render();
    std::uint64_t const builds = scene_of(sim).builds(), drawn = scene_of(sim).tiles().drawn();
    auto const& box = *boxes.find(b);
    float beside = box.y - 1.5f; // outside B's border, inside a selected one
    QRgb background = sim.render().pixel(0, 0) & 0xffffff;
    struct Step {
        char const* name;
        std::set<NodeId> selected;
        std::optional<std::pair<NodeId, NodeId>> connection;
        bool marked; // B shows the wider border
    };
    Step const steps[] = {
        { "B", { b }, std::nullopt, true },
        { "down to C", { c }, std::nullopt, false },
        { "both", { b, c }, std::nullopt, true },
        { "the connection", {}, std::pair { c, b }, false },
    };
    for (auto const& step : steps) {
        SCOPED_TRACE(step.name);
        selected = step.selected;
        selected_connection = step.connection;
        render();
        EXPECT_EQ(!test::near(pixel(box.x + 30, beside), background, 40), step.marked);
    }
    EXPECT_EQ(scene_of(sim).builds(), builds);
    EXPECT_EQ(scene_of(sim).tiles().drawn(), drawn);
}

// In an Underline map a selected node's tint is 0.18 of its branch colour over the
// background, whether or not the scene below has the fainter tint of a note link.
TEST_F(Render, ASelectedUnderlinedNodeHasTheSelectedTint)
{
    map.shape = map_style::NodeShape::Underline;
    auto const& box = *boxes.find(a);
    render();
    QRgb const bg = image.pixel(0, 0) & 0xffffff; // the canvas's background
    auto tinted = [&](float f) {
        auto c = palette().branch(*box.color);
        auto mix = [&](int back, float to) { return back / 255.0f + (to - back / 255.0f) * f; };
        return test::rgb_of({ mix(qRed(bg), c.r), mix(qGreen(bg), c.g), mix(qBlue(bg), c.b), 1 });
    };
    struct Case {
        bool note;
        bool selected;
        float tint;
    };
    for (auto const& k : { Case { false, false, 0 }, Case { false, true, 0.18f }, Case { true, false, 0.09f }, Case { true, true, 0.18f } }) {
        SCOPED_TRACE(testing::Message() << "note " << k.note << ", selected " << k.selected);
        map.node(a).note = k.note ? std::optional<std::string>("n.md") : std::nullopt;
        boxes.generation = mindmap::layout::next_generation();
        selected = k.selected ? std::set<NodeId> { a } : std::set<NodeId> {};
        render();
        // Inside A's box, clear of its label.
        QRgb seen = pixel(box.x + 3, box.y + 3);
        EXPECT_TRUE(test::near(seen, k.tint > 0 ? tinted(k.tint) : bg, 2)) << std::hex << seen;
    }
}

// After a theme change, an edit or a zoom the next frames show the new look, as a
// fresh canvas does, whichever of the kept tiles they draw again.
TEST_F(Render, AThemeChangeAnEditOrAZoomShowsTheNewLook)
{
    test::ThemeScope scope(theme::CURRENT);
    struct Change {
        char const* name;
        std::function<void()> apply;
    };
    Change const changes[] = {
        { "theme", [] { theme::CURRENT = 3; } },
        { "an edit", [&] {
             boxes.boxes[a]->x += 20;
             boxes.generation = mindmap::layout::next_generation();
         } },
        { "a zoom", [&] { zoom = 1.5f; } },
    };
    for (auto const& change : changes) {
        SCOPED_TRACE(change.name);
        sim.render();
        sim.render();
        ASSERT_GT(scene_of(sim).tiles().held(), 0u);
        change.apply();
        QImage first = sim.render();
        QImage second = sim.render();
        EXPECT_TRUE(second == fresh(1));
        EXPECT_TRUE(test::same_image(first, second, 2));
    }
}

}

// Measures keep the sizes of node texts, not their shaped paragraphs: the canvas
// shapes the labels it draws and keeps them only for the nodes of its built area. A
// label drawn again after its node was renamed shows the new text, as a canvas
// that never drew the old one shows it.
TEST_F(Render, LabelsAreShapedWhereTheyAreDrawnAndFollowTheirText)
{
    add_columns();
    mindmap::layout::TextMeasurer measurer;
    auto measure_all = [&] {
        for (NodeId id = 0; id < map.slot_count(); ++id)
            if (map.is_live(id))
                mindmap::layout::measure(measures, measurer, { .id = id, .depth = boxes.find(id)->depth, .text = map.node(id).text, .boxed = true });
    };
    for (NodeId id = 0; id < map.slot_count(); ++id)
        if (map.is_live(id))
            map.node(id).text = "Node " + std::to_string(id);
    measure_all();
    for (auto const& entry : measures.entries) {
        if (entry) {
            ASSERT_FALSE(entry->laid_out.paragraph) << entry->text;
        }
    }

    QRgb text = test::role_rgb(ColorRole::Text);
    auto label_pixels = [&](QImage const& image, NodeId id) {
        auto const& box = *boxes.find(id);
        int count = 0;
        for (float y = box.y; y < box.bottom(); ++y)
            for (float x = box.x; x < box.right(); ++x) {
                auto p = at(x, y);
                count += test::near(image.pixel(int(p.x), int(p.y)) & 0xffffff, text, 40) ? 1 : 0;
            }
        return count;
    };
    render();
    render();
    QImage before = image;
    ASSERT_GT(label_pixels(before, b), 0);

    map.node(b).text = "WWWWWWWWWWWW";
    measure_all();
    boxes.generation = mindmap::layout::next_generation();
    render();
    EXPECT_GT(label_pixels(image, b), label_pixels(before, b)) << "the new text is drawn";
    EXPECT_TRUE(image == fresh(1));

    auto const& state = sim.tree().state_as<mindmap::canvas::MapCanvasState>();
    ASSERT_TRUE(state.label_paragraphs.holds(b));
    auto const builds = state.scene.builds();
    centre = { 500, -900 };
    render();
    ASSERT_GT(state.scene.builds(), builds);
    EXPECT_FALSE(state.label_paragraphs.holds(b)) << "a label far from the built area is let go";
    NodeId top_right = 0; // the right column's first node, in view
    for (NodeId id = 0; id < map.slot_count(); ++id)
        if (auto const* box = boxes.find(id); box && box->x == 400 && box->y == -1000)
            top_right = id;
    EXPECT_TRUE(state.label_paragraphs.holds(top_right)) << "one in view is kept";
}
