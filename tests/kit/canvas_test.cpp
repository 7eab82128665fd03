/*
 * Exercises kit's drawing side by rendering into QImages and checking pixels, counters and heap
 * use. The first two tests run a small canvas program inside a Simulator, with the geometry cache
 * and the counters held by the test so that they outlast the programs the view builds. The scene
 * tests fill a SceneCache, hand it to a Renderer with or without a SceneTiles, and compare the two
 * images within a small tolerance. There the SceneTiles is what carries state from one frame to
 * the next, so the number and order of paints before a check matter. The others check recolouring
 * by group, the memory left behind by drawing, and transform arithmetic.
 */
#include "gui.hpp"

#include "kit/widget/canvas.hpp"
#include "kit/widget/container.hpp"
#include "kit/frame.hpp"
#include "kit/renderer.hpp"
#include "kit/scene_cache.hpp"
#include "kit/scene_tiles.hpp"
#include "kit/simulator.hpp"

#include <QImage>
#include <QPainter>

#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace {

kit::Theme test_theme()
{
    return kit::Theme("Test", { kit::Color::from_rgb8(0x000000), kit::Color::from_rgb8(0xffffff), kit::Color::from_rgb8(0x0000ff),
                                  kit::Color::from_rgb8(0x00ff00), kit::Color::from_rgb8(0xffff00), kit::Color::from_rgb8(0xff0000) });
}

using KitCanvas = test::Gui;

// Counts how often its owner's cache records, and presses inside it.
struct Counting final : kit::widget::canvas::Program {
    // Both pointers are borrowed from the test, which must keep their targets alive for as long as
    // the simulator can draw. A cache held here by value would go with the program, and the next
    // program from the view would have to record again.
    kit::GeometryCache* cache;
    int* recorded;
    kit::Stroke stroke;

    // The press count sits in the state made by state() and not in the program, so it can go on
    // when the view hands over a new program.
    struct Presses {
        int count { 0 };
    };
    kit::Tag state_tag() const override { return kit::tag_of<Presses>(); }
    kit::State state() const override { return kit::State::make<Presses>(); }
    // Publishes the count after adding to it, so the first press sends 1 and the second 2. Presses
    // outside the bounds are neither counted nor captured.
    void update(kit::State& state, kit::core::Event const& e, kit::core::Rectangle bounds, kit::Cursor cursor, kit::Shell& shell) override
    {
        if (std::holds_alternative<kit::core::mouse::ButtonPressed>(e) && cursor.is_over(bounds)) {
            shell.publish(++state.as<Presses>().count);
            shell.capture_event();
        }
    }
    // The closure runs when the cache has to record, not at each draw, so recorded counts
    // recordings. It uses its captures by reference during the call to cache->draw.
    std::vector<kit::Geometry> draw(kit::State const&, kit::Theme const&, kit::core::Rectangle bounds, kit::Cursor) const override
    {
        return { cache->draw(bounds.size(), [&](kit::Frame& frame) {
            ++*recorded;
            // At a width of 2 the line covers y 4 to 6, so pixel row 5 is covered in full and its
            // colours can be read without blending at the edge.
            frame.stroke(kit::Path::line({ 0, 5 }, { 60, 5 }), stroke);
            frame.fill_text_centered("W", { 30, 20 }, 14, { 1, 1, 1, 1 });
        }) };
    }
    kit::Interaction mouse_interaction(kit::State const&, kit::core::Rectangle bounds, kit::Cursor cursor) const override
    {
        return cursor.is_over(bounds) ? kit::Interaction::Crosshair : kit::Interaction::None;
    }
};

}

TEST_F(KitCanvas, DrawsThroughTheCacheUntilItsOwnerClearsIt)
{
    // Declared before the simulator, so they are destroyed after it; the programs made by the view
    // point at both.
    kit::GeometryCache cache;
    int recorded = 0;
    // The dash lengths count in pixels, not in stroke widths. Counted in widths, the first dash
    // would be 8 long at width 2 and pixel 5 would be lit; as it is, that pixel lies in the gap
    // from 4 to 7.
    kit::Stroke dashed { { 1, 0, 0, 1 }, 2, kit::LineCap::Butt, kit::LineJoin::Miter, { 4, 3 }, 0 };
    auto view = [&] {
        auto program = std::make_unique<Counting>();
        program->cache = &cache;
        program->recorded = &recorded;
        program->stroke = dashed;
        return kit::widget::Canvas(std::move(program)).width(kit::Length(60)).height(kit::Length(30));
    };
    kit::Simulator sim(view, { 60, 30 }, test_theme());
    QImage const first = sim.render();
    QImage const second = sim.render();
    // Two renders, one recording: the second frame came from the cache, and the image comparison
    // shows that replaying it loses nothing.
    EXPECT_EQ(recorded, 1);
    EXPECT_EQ(first, second);
    // The dash pattern 4 on, 3 off leaves gaps: x 1 is on, x 5 is off.
    EXPECT_GT(qRed(first.pixel(1, 5)), 0xc0);
    EXPECT_LT(qRed(first.pixel(5, 5)), 0x40);
    // The centred text draws something around its point.
    int lit = 0;
    // The 16 by 16 square around the text's centre at 30, 20 starts at row 12, well below the
    // dashed line. The check reads green, which the red line lacks, and asks for a handful of
    // bright pixels rather than a glyph shape, so it does not hang on the font.
    for (int y = 12; y < 28; ++y)
        for (int x = 22; x < 38; ++x)
            lit += qGreen(first.pixel(x, y)) > 0x80;
    EXPECT_GT(lit, 5);
    // Clearing draws nothing by itself. The new recording happens at the next render, which is why
    // one follows before the count is read.
    cache.clear();
    (void)sim.render();
    EXPECT_EQ(recorded, 2);
}

TEST_F(KitCanvas, KeepsItsProgramStateAndCursor)
{
    kit::GeometryCache cache;
    int recorded = 0;
    auto view = [&] {
        auto program = std::make_unique<Counting>();
        program->cache = &cache;
        program->recorded = &recorded;
        return kit::widget::Canvas(std::move(program));
    };
    kit::Simulator sim(view, { 60, 30 }, test_theme());
    sim.move_to({ 10, 10 });
    EXPECT_EQ(sim.press(kit::core::mouse::Button::Left), kit::core::Status::Captured);
    sim.press(kit::core::mouse::Button::Left);
    // The values 1 and 2 show that both presses met the same state; a state made anew in between
    // would publish 1 twice.
    EXPECT_EQ(sim.take<int>(), (std::vector<int> { 1, 2 }));
    EXPECT_EQ(sim.interaction(), kit::Interaction::Crosshair);
}

TEST(KitSceneCache, RecolouringAGroupRewritesOnlyItsShapes)
{
    kit::SceneCache scene;
    kit::SceneCache other;
    EXPECT_NE(scene.id(), other.id());
    // The last argument is the group the shape belongs to. The stroke below passes nullopt, so it
    // has no group and recolouring group 7 must pass it by.
    scene.fill(kit::Path::of_rectangle({ 0, 0, 10, 10 }), { 1, 0, 0, 1 }, 7);
    kit::Stroke stroke;
    stroke.color = { 0, 1, 0, 1 };
    stroke.width = 2;
    scene.stroke(kit::Path::line({ 0, 0 }, { 10, 10 }), stroke, std::nullopt);
    // Users of a scene can compare versions to learn whether it changed, so a real recolouring has
    // to raise the number and a repeated one has to leave it alone.
    auto const version = scene.version();
    scene.recolor(7, { 0, 0, 1, 1 });
    EXPECT_GT(scene.version(), version);
    EXPECT_EQ(scene.shapes()[0].color, (kit::Color { 0, 0, 1, 1 }));
    EXPECT_EQ(scene.shapes()[1].color, (kit::Color { 0, 1, 0, 1 }));
    // Nothing changed, nothing handed out anew.
    auto const same = scene.version();
    scene.recolor(7, { 0, 0, 1, 1 });
    EXPECT_EQ(scene.version(), same);
}

// Drawing kept shapes leaves them as they were made: Qt's converted form of each path
// drawn, kilobytes even for a short one, goes with the drawing. Both kinds of kept
// drawing: a map's scene and a canvas's recorded frame.
TEST(KitKeptDrawing, DrawingKeepsNothingPerShape)
{
    constexpr int SHAPES = 2000;
    kit::Stroke stroke;
    stroke.color = { 0, 1, 0, 1 };
    stroke.width = 2;
    // Adds SHAPES strokes and as many fills, alternating. The x position repeats after 100 shapes
    // to keep them on the small image: shape 250 gets x 50, a line from 50, 0 to 55, 90 and a 4 by
    // 4 square at 50, 10.
    auto const each_shape = [&](auto&& add_stroke, auto&& add_fill) {
        for (int i = 0; i < SHAPES; ++i) {
            auto const x = float(i % 100);
            add_stroke(kit::Path::line({ x, 0 }, { x + 5, 90 }));
            add_fill(kit::Path::of_rectangle({ x, 10, 4, 4 }));
        }
    };
    struct Case {
        char const* name;
        // Making and drawing are separate steps so that the memory of the shapes themselves is
        // allocated before the first heap reading and does not count as kept by drawing.
        std::function<std::function<void(QPainter&)>()> make; // the drawing of SHAPES shapes of each kind
    };
    Case const cases[] = {
        { "scene", [&] {
             // std::function needs a callable it can copy, so the closure shares the scene by
             // pointer. That also keeps the scene alive past the second reading; freeing it
             // earlier would lower the figure and hide growth.
             auto scene = std::make_shared<kit::SceneCache>();
             each_shape([&](kit::Path const& p) { scene->stroke(p, stroke, std::nullopt); },
                 [&](kit::Path const& p) { scene->fill(p, { 1, 0, 0, 1 }); });
             return std::function<void(QPainter&)>([scene](QPainter& painter) { scene->paint(painter, QRectF(0, 0, 100, 100)); });
         } },
        { "recorded frame", [&] {
             kit::Frame frame({ 100, 100 });
             each_shape([&](kit::Path const& p) { frame.stroke(p, stroke); }, [&](kit::Path const& p) { frame.fill(p, { 1, 0, 0, 1 }); });
             // into_geometry is called on an rvalue, so the frame is used up here and must have
             // all its shapes by now.
             auto geometry = std::make_shared<kit::Geometry>(std::move(frame).into_geometry());
             return std::function<void(QPainter&)>([geometry](QPainter& painter) { geometry->paint(painter); });
         } },
    };
    QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto const draw = c.make();
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        kit::SceneCache warm; // whatever Qt sets up once for the painter
        warm.stroke(kit::Path::line({ 0, 0 }, { 5, 90 }), stroke, std::nullopt);
        warm.fill(kit::Path::of_rectangle({ 0, 10, 4, 4 }), { 1, 0, 0, 1 });
        // Painting one shape of each kind first keeps one-time allocations out of the measurement.
        // The warm scene lives to the end of the loop body, so releasing it does not fall between
        // the readings either.
        warm.paint(painter, QRectF(0, 0, 100, 100));
        // uordblks is the number of bytes malloc has handed out and not got back, so temporary
        // memory freed during the drawing cancels out.
        auto const before = mallinfo2().uordblks;
        draw(painter);
        auto const after = mallinfo2().uordblks;
        painter.end();
        // Both readings are unsigned, and the conversion to double keeps a fall in memory from
        // wrapping to a huge number. The limit is 128000 bytes for 4000 shapes, 32 bytes a shape,
        // so even one kilobyte kept for each stroke would go far beyond it.
        EXPECT_LT(double(after) - double(before), 64.0 * SHAPES) << "bytes kept by drawing the shapes";
    }
}

TEST(KitTransform, ScaleAboutAPointKeepsThePoint)
{
    // The point 60, 20 is 10 to the right of the fixed point; doubled, that is 20, hence 70, 20.
    auto const t = kit::Transform::scale_about({ 50, 20 }, 2);
    EXPECT_EQ(t.apply(kit::core::Point { 50, 20 }), (kit::core::Point { 50, 20 }));
    EXPECT_EQ(t.apply(kit::core::Point { 60, 20 }), (kit::core::Point { 70, 20 }));
    // then() applies its argument second: 1, 1 moves to 6, 1 and is scaled to 12, 2. The other
    // order would give 7, 2.
    auto const both = kit::Transform::translate({ 5, 0 }).then(kit::Transform::scale(2));
    EXPECT_EQ(both.apply(kit::core::Point { 1, 1 }), (kit::core::Point { 12, 2 }));
}

namespace {

// The largest difference of any channel of any pixel of two images of one size.
int largest_difference(QImage const& a, QImage const& b)
{
    // Two channel values differ by at most 255, so 256 makes images of different sizes fail
    // whatever tolerance the caller uses.
    if (a.size() != b.size())
        return 256;
    int most = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            QRgb const p = a.pixel(x, y), q = b.pixel(x, y);
            most = std::max({ most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q)),
                std::abs(qAlpha(p) - qAlpha(q)) });
        }
    return most;
}

}

// A scene kept in tiles shows, from its second frame on, what drawing it directly
// at the nearest whole device pixel shows: under a scale given to the renderer as on
// a device with a pixel ratio of its own, the same pixels.
TEST_F(KitCanvas, ASceneFromTilesShowsItsDirectDrawingAtAWholeDevicePixel)
{
    kit::SceneCache scene;
    for (int i = 0; i < 12; ++i) {
        scene.fill(kit::Path::of_rounded_rectangle({ float(i) * 70, float(i) * 35, 90, 40 }, kit::Radius(10)), { 0.2f, 0.6f, 0.9f, 1 });
        kit::Stroke line;
        line.color = { 1, 0.5f, 0, 0.8f };
        line.width = 2.5f;
        line.cap = kit::LineCap::Round;
        scene.stroke(kit::Path::line({ 0, float(i) * 50 }, { 900, float(i) * 50 + 300 }), line);
    }
    kit::Size const size { 700, 500 };
    // Passing no tiles gives the direct drawing used as reference. The renderer is new for each
    // call, so whatever one frame leaves for the next has to be in the tiles. draw_scene gets no
    // painter; the pixels appear at flush.
    auto paint = [&](kit::SceneTiles* tiles, kit::Transform camera, float scale, bool own_ratio) {
        QImage image(int(size.width * scale), int(size.height * scale), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        if (own_ratio)
            image.setDevicePixelRatio(scale);
        kit::Renderer renderer;
        renderer.draw_scene(scene, camera, { 0, 0, size.width, size.height }, tiles);
        QPainter painter(&image);
        renderer.flush(painter, scale);
        painter.end();
        image.setDevicePixelRatio(1);
        return image;
    };
    struct Case {
        char const* name;
        float scale;
        kit::Transform camera;
    };
    Case const cases[] = {
        { "whole pixels", 1, { 1, 1, -20, 15 } },
        { "fractions", 1, { 1, 1, 10.3f, -20.7f } },
        { "zoomed out, two device pixels a pixel", 2, { 0.75f, 0.75f, 5.3f, 3.4f } },
        { "zoomed in, one and a half", 1.5f, { 1.6f, 1.6f, -130.45f, -88.8f } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        kit::Transform snapped = c.camera;
        // Rounds the offset in device pixels and goes back to logical ones. In the case at scale
        // 2, 5.3 becomes 10.6 device pixels, rounds to 11 and returns as 5.5. At scale 1, 10.3
        // simply becomes 10.
        snapped.translate_x = std::round(c.camera.translate_x * c.scale) / c.scale;
        snapped.translate_y = std::round(c.camera.translate_y * c.scale) / c.scale;
        QImage const direct = paint(nullptr, snapped, c.scale, false);
        for (bool own_ratio : { false, true }) {
            SCOPED_TRACE(own_ratio ? "the device's own ratio" : "the renderer's scale");
            kit::SceneTiles tiles;
            // The tiles are given the unrounded camera while the reference used the rounded one,
            // so a match shows that drawing with tiles does the rounding itself, already in the
            // first frame.
            QImage const first = paint(&tiles, c.camera, c.scale, own_ratio);
            EXPECT_EQ(tiles.held(), 0u) << "a scene's first frame is drawn directly";
            QImage const tiled = paint(&tiles, c.camera, c.scale, own_ratio);
            EXPECT_GT(tiles.drawn(), 0u);
            EXPECT_LE(largest_difference(first, direct), 1);
            EXPECT_LE(largest_difference(tiled, direct), 2);
        }
    }
}

// A scene that changes at one scale is shown from its kept tiles, those the change
// reaches drawn again: what drawing the changed scene directly shows, whatever the
// change, with the tiles the change does not reach kept. A change reaching most of
// the view is drawn into tiles when the scene before was shown for more than a frame,
// directly when it was an animation's single frame, unless its owner says the scene is still.
TEST_F(KitCanvas, AChangedSceneKeepsTheTilesItsChangeDoesNotReach)
{
    struct Box {
        kit::Rectangle rect;
        kit::Color color;
    };
    // Boxes 0 to 11 run down a diagonal, and the cases address them by index. Boxes 12 and 13
    // overlap from 440, 720 to 520, 780 and are translucent, so swapping them changes the pixels
    // there and nowhere else.
    std::vector<Box> base;
    for (int i = 0; i < 12; ++i)
        base.push_back({ { float(i) * 110, float(i) * 70, 90, 40 }, { 0.2f, 0.6f, 0.9f, 1 } });
    base.push_back({ { 400, 700, 120, 80 }, { 1, 0, 0, 0.7f } });
    base.push_back({ { 440, 720, 120, 80 }, { 0, 1, 0, 0.7f } });
    kit::SceneCache scene;
    // Refills the same scene from nothing, even for a change to one box. Tiles can be kept only if
    // the unchanged shapes are recognised among those added again.
    auto build = [&](std::vector<Box> const& boxes) {
        scene.clear();
        for (auto const& box : boxes)
            scene.fill(kit::Path::of_rounded_rectangle(box.rect, kit::Radius(10)), box.color);
        kit::Stroke line;
        line.color = { 1, 0.5f, 0, 0.8f };
        line.width = 2.5f;
        // An arrowhead and a dot far apart on one path.
        scene.stroke(kit::Path().move_to({ 20, 900 }).line_to({ 60, 880 }).move_to({ 1300, 100 }).line_to({ 1320, 110 }), line);
    };
    kit::Size const size { 1400, 1000 };
    kit::Transform const camera { 1, 1, -10, 5 };
    auto paint = [&](kit::SceneTiles* tiles) {
        QImage image(int(size.width), int(size.height), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        kit::Renderer renderer;
        renderer.draw_scene(scene, camera, { 0, 0, size.width, size.height }, tiles);
        QPainter painter(&image);
        renderer.flush(painter, 1);
        painter.end();
        return image;
    };
    // What the frame right after the change must do, read from two numbers: how many tiles are
    // held afterwards and how many were drawn for it.
    enum class Shown { KeptTiles, AllTilesAgain, Directly };
    struct Case {
        char const* name;
        std::function<void(std::vector<Box>&)> change;
        Shown shown;
        bool after_one_frame { false }; // the scene before was shown for one frame only
        bool still { false }; // the owner says no animation runs
    };
    Case const cases[] = {
        { "a box moved", [](auto& boxes) { boxes[3].rect.x += 7; }, Shown::KeptTiles },
        { "a box recoloured", [](auto& boxes) { boxes[5].color = { 0.9f, 0.9f, 0.1f, 1 }; }, Shown::KeptTiles },
        { "a box added", [](auto& boxes) { boxes.push_back({ { 1200, 850, 60, 60 }, { 1, 1, 1, 1 } }); }, Shown::KeptTiles },
        { "a box removed", [](auto& boxes) { boxes.erase(boxes.begin() + 8); }, Shown::KeptTiles },
        { "two overlapping boxes drawn in the other order", [](auto& boxes) { std::swap(boxes[12], boxes[13]); }, Shown::KeptTiles },
        { "a box moved the same as another it now covers", [](auto& boxes) { boxes[7] = boxes[6]; }, Shown::KeptTiles },
        { "a box moved after a frame of its own", [](auto& boxes) { boxes[3].rect.x += 7; }, Shown::KeptTiles, true },
        { "a box over the whole view added", [](auto& boxes) { boxes.insert(boxes.begin(), Box { { 0, 0, 1400, 1000 }, { 0.1f, 0.1f, 0.1f, 1 } }); },
            Shown::AllTilesAgain },
        { "a box over the whole view added after a frame of its own",
            [](auto& boxes) { boxes.insert(boxes.begin(), Box { { 0, 0, 1400, 1000 }, { 0.1f, 0.1f, 0.1f, 1 } }); }, Shown::Directly, true },
        { "the same in a still scene", [](auto& boxes) { boxes.insert(boxes.begin(), Box { { 0, 0, 1400, 1000 }, { 0.1f, 0.1f, 0.1f, 1 } }); },
            Shown::AllTilesAgain, true, true },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        build(base);
        kit::SceneTiles tiles;
        tiles.set_still(c.still);
        paint(&tiles);
        // The first frame is drawn directly and the second fills the tiles. The pair also makes
        // this a scene shown for more than one frame, which decides how a large change is handled.
        paint(&tiles);
        auto const all = tiles.drawn();
        ASSERT_GT(all, 0u);
        std::vector<Box> changed = base;
        if (c.after_one_frame) {
            // A frame of a scene that differs from the shown one in a box far off.
            changed[11].rect.y += 1;
            // Shown once, this becomes the scene before the change. The change is then applied on
            // top of it, so the two differ by that change alone.
            build(changed);
            paint(&tiles);
        }
        // drawn() adds up over all frames. Reading it after the extra frame leaves just the tiles
        // drawn for the change in the difference.
        auto const before = tiles.drawn();
        c.change(changed);
        build(changed);
        QImage const shown = paint(&tiles);
        // Painted without tiles, so the reference leaves the counts checked below as they are.
        QImage const direct = paint(nullptr);
        EXPECT_LE(largest_difference(shown, direct), 2);
        switch (c.shown) {
        case Shown::KeptTiles:
            EXPECT_GT(tiles.held(), 0u);
            EXPECT_LT(tiles.drawn() - before, all) << "tiles the change does not reach are kept";
            break;
        case Shown::AllTilesAgain:
            EXPECT_GT(tiles.held(), 0u);
            // As many tiles were drawn in this frame as are now held, so none was carried over
            // from the scene before.
            EXPECT_EQ(tiles.drawn() - before, tiles.held());
            break;
        case Shown::Directly:
            EXPECT_EQ(tiles.held(), 0u);
            break;
        }
        // And the frame after shows the same from its tiles.
        EXPECT_LE(largest_difference(paint(&tiles), direct), 2);
    }
}
