#include "gui.hpp"

#include "kit/widget/canvas.hpp"
#include "kit/widget/container.hpp"
#include "kit/renderer.hpp"
#include "kit/scene_cache.hpp"
#include "kit/simulator.hpp"

#include <QImage>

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
    kit::GeometryCache* cache;
    int* recorded;
    kit::Stroke stroke;

    struct Presses {
        int count { 0 };
    };
    kit::Tag state_tag() const override { return kit::tag_of<Presses>(); }
    kit::State state() const override { return kit::State::make<Presses>(); }
    void update(kit::State& state, kit::core::Event const& e, kit::core::Rectangle bounds, kit::Cursor cursor, kit::Shell& shell) override
    {
        if (std::holds_alternative<kit::core::mouse::ButtonPressed>(e) && cursor.is_over(bounds)) {
            shell.publish(++state.as<Presses>().count);
            shell.capture_event();
        }
    }
    std::vector<kit::Geometry> draw(kit::State const&, kit::Theme const&, kit::core::Rectangle bounds, kit::Cursor) const override
    {
        return { cache->draw(bounds.size(), [&](kit::Frame& frame) {
            ++*recorded;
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
    kit::GeometryCache cache;
    int recorded = 0;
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
    EXPECT_EQ(recorded, 1);
    EXPECT_EQ(first, second);
    // The dash pattern 4 on, 3 off leaves gaps: x 1 is on, x 5 is off.
    EXPECT_GT(qRed(first.pixel(1, 5)), 0xc0);
    EXPECT_LT(qRed(first.pixel(5, 5)), 0x40);
    // The centred text draws something around its point.
    int lit = 0;
    for (int y = 12; y < 28; ++y)
        for (int x = 22; x < 38; ++x)
            lit += qGreen(first.pixel(x, y)) > 0x80;
    EXPECT_GT(lit, 5);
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
    EXPECT_EQ(sim.take<int>(), (std::vector<int> { 1, 2 }));
    EXPECT_EQ(sim.interaction(), kit::Interaction::Crosshair);
}

TEST(KitSceneCache, RecolouringAGroupRewritesOnlyItsShapes)
{
    kit::SceneCache scene;
    kit::SceneCache other;
    EXPECT_NE(scene.id(), other.id());
    scene.fill(kit::Path::of_rectangle({ 0, 0, 10, 10 }), { 1, 0, 0, 1 }, 7);
    kit::Stroke stroke;
    stroke.color = { 0, 1, 0, 1 };
    stroke.width = 2;
    scene.stroke(kit::Path::line({ 0, 0 }, { 10, 10 }), stroke, std::nullopt);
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

TEST(KitTransform, ScaleAboutAPointKeepsThePoint)
{
    auto const t = kit::Transform::scale_about({ 50, 20 }, 2);
    EXPECT_EQ(t.apply(kit::core::Point { 50, 20 }), (kit::core::Point { 50, 20 }));
    EXPECT_EQ(t.apply(kit::core::Point { 60, 20 }), (kit::core::Point { 70, 20 }));
    auto const both = kit::Transform::translate({ 5, 0 }).then(kit::Transform::scale(2));
    EXPECT_EQ(both.apply(kit::core::Point { 1, 1 }), (kit::core::Point { 12, 2 }));
}
