#include "ui/check.hpp"

#include "../kit/gui.hpp"
#include "kit/simulator.hpp"
#include "kit/user_interface.hpp"
#include "kit/renderer.hpp"
#include "kit/widget/pin.hpp"
#include "../support/paint.hpp"

#include <QImage>

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

using theme::ColorRole;
using namespace std::chrono_literals;

// A box of 100 at (50, 50) in a frame of 200: room for the halo and the bounce.
constexpr kit::Rectangle BOX { 50, 50, 100, 100 };

QImage box_at(bool checking, float t, bool hovered = false)
{
    return test::paint_frame({ 200, 200 }, [&](kit::Frame& f) { ui::check::draw_checkbox(f, BOX, checking, t, hovered); });
}

// A pixel inside the box away from the tick, and the tick's corner.
QRgb fill_pixel(QImage const& image)
{
    return image.pixel(80, 70);
}
QRgb tick_corner(QImage const& image)
{
    return image.pixel(int(BOX.x + 0.43f * 100), int(BOX.y + 0.69f * 100) - 1);
}

TEST(CheckDrawing, EndsOfCheckingAndUnchecking)
{
    test::ThemeScope scope(0);
    QRgb const accent = test::role_rgb(ColorRole::Accent);
    QRgb const bg = test::role_rgb(ColorRole::Bg);
    QRgb const comment = test::role_rgb(ColorRole::Comment);
    struct Case {
        std::string name;
        bool checking;
        float t;
        bool full;
    };
    for (auto const& c : { Case { "checking at 0", true, 0, false }, { "checking at 1", true, 1, true },
             { "unchecking at 0", false, 0, true }, { "unchecking at 1", false, 1, false } }) {
        SCOPED_TRACE(c.name);
        QImage const image = box_at(c.checking, c.t);
        if (c.full) {
            EXPECT_TRUE(test::near(fill_pixel(image), accent));
            EXPECT_TRUE(test::near(tick_corner(image), bg));
            EXPECT_TRUE(test::near(image.pixel(51, 100), accent));
        } else {
            EXPECT_EQ(qAlpha(fill_pixel(image)), 0);
            EXPECT_EQ(qAlpha(tick_corner(image)), 0);
            // The border sits on the edge of the full-size box.
            EXPECT_GT(qAlpha(image.pixel(50, 100)), 0);
            EXPECT_EQ(qAlpha(image.pixel(53, 100)), 0);
        }
        if (!c.checking || c.t == 1) {
            // No halo: nothing outside the box.
            EXPECT_EQ(qAlpha(image.pixel(46, 100)), 0);
        }
    }
    // The empty box has the plain comment border.
    EXPECT_TRUE(test::near(box_at(false, 1).pixel(50, 100), comment));
}

TEST(CheckDrawing, BoxShrinksThenOvershootsWhileChecking)
{
    test::ThemeScope scope(0);
    // At t = 0.125 the box is 0.86 of its size: 7 pixels in from every side.
    QImage const shrunk = box_at(true, 0.125f);
    EXPECT_EQ(qAlpha(shrunk.pixel(54, 100)), 0);
    EXPECT_GT(qAlpha(shrunk.pixel(60, 100)), 0);
    // At t = 0.5 it is 1.1 of its size: 5 pixels out, and filled.
    QImage const big = box_at(true, 0.5f);
    EXPECT_TRUE(test::near(big.pixel(47, 100), test::role_rgb(ColorRole::Accent)));
    // Settled at 1.
    EXPECT_EQ(qAlpha(box_at(true, 1).pixel(47, 100)), 0);
}

TEST(CheckDrawing, HaloGrowsAndFadesOnlyWhenChecking)
{
    test::ThemeScope scope(0);
    // At t = 0.5: u = 1 - (1 - 0.35 / 0.85)^3, the halo 0.45 u of the width out.
    float const u = 1 - std::pow(1 - 0.35f / 0.85f, 3.0f);
    int const x = int(std::round(BOX.x - 0.45f * 100 * u));
    QImage const checking = box_at(true, 0.5f);
    int const alpha = qAlpha(checking.pixel(x, 100));
    EXPECT_GT(alpha, 0);
    EXPECT_LE(alpha, int(std::ceil(255 * 0.6f * (1 - u))) + 1);
    EXPECT_EQ(qAlpha(box_at(false, 0.5f).pixel(x, 100)), 0);
    // Where the halo has not yet reached at t = 0.2.
    EXPECT_EQ(qAlpha(box_at(true, 0.2f).pixel(x, 100)), 0);
}

TEST(CheckDrawing, HoverForcesTheAccentBorder)
{
    test::ThemeScope scope(0);
    QImage const plain = box_at(false, 1, false);
    QImage const hovered = box_at(false, 1, true);
    QRgb const accent = test::role_rgb(ColorRole::Accent);
    EXPECT_FALSE(test::near(plain.pixel(50, 100), accent, 10));
    EXPECT_TRUE(test::near(hovered.pixel(50, 100), accent, 10));
}

TEST(CheckDrawing, TickIsNeverThinnerThanItsFloor)
{
    // A box of 4: 0.14 × 4 would be 0.56; the stroke stays 1.6 wide.
    auto const covered = [](float width_floor_box) {
        QImage const image = test::paint_frame({ 10, 10 }, [&](kit::Frame& f) {
            ui::check::draw_tick(f, { 2, 2, width_floor_box, width_floor_box }, 1, kit::Color { 1, 1, 1, 1 });
        }, 10);
        long sum = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                sum += qAlpha(image.pixel(x, y));
        return double(sum) / 255 / 100;
    };
    // Area in logical pixels: length times width plus the round caps.
    double const area = covered(4);
    EXPECT_GT(area, 5.5);
    EXPECT_LT(area, 8.0);
}

TEST(CheckDrawing, TickIsDrawnStrokeByStroke)
{
    test::ThemeScope scope(0);
    auto const tick = [](float progress) {
        return test::paint_frame({ 100, 100 }, [&](kit::Frame& f) { ui::check::draw_tick(f, { 0, 0, 100, 100 }, progress, kit::Color { 1, 1, 1, 1 }); });
    };
    // The first stroke is 0.24 of the box long, the second 0.48: a third of the way
    // along the tick ends just before its corner.
    QImage const third = tick(0.3f);
    EXPECT_GT(qAlpha(third.pixel(30, 56)), 0);
    EXPECT_EQ(qAlpha(third.pixel(60, 50)), 0);
    QImage const whole = tick(1);
    EXPECT_GT(qAlpha(whole.pixel(60, 50)), 0);
    EXPECT_GT(qAlpha(whole.pixel(74, 34)), 0);
    EXPECT_TRUE(ui::check::draw_checkbox(*std::make_unique<kit::Frame>(kit::Size { 10, 10 }), { 0, 0, 10, 10 }, true, 0.99f, false));
    EXPECT_FALSE(ui::check::draw_checkbox(*std::make_unique<kit::Frame>(kit::Size { 10, 10 }), { 0, 0, 10, 10 }, true, 1, false));
}

// The widget against the drawing functions, on the simulator's clock.
struct Toggled {
    std::uint64_t key;
};

// Draws the box straight from the drawing function, as the widget does.
struct Reference final : kit::Widget {
    bool checking;
    float t;
    bool hovered;
    Reference(bool c, float p, bool h)
        : checking(c)
        , t(p)
        , hovered(h)
    {
    }
    kit::Sizing size() const override { return { kit::Fill, kit::Fill }; }
    kit::layout::Node layout(kit::Tree&, kit::Limits const& l) const override { return kit::layout::Node(l.max()); }
    void draw(kit::Tree const&, kit::Renderer& r, kit::Theme const&, kit::Style const&, kit::Layout, kit::Cursor,
        kit::Rectangle const&) const override
    {
        kit::Frame f({ 20, 20 });
        ui::check::draw_checkbox(f, { 0, 0, 20, 20 }, checking, t, hovered);
        r.draw_geometry(std::move(f).into_geometry(), { 40, 40 });
    }
};

kit::Theme plain_theme()
{
    return kit::Theme("Test", { kit::Color { 0, 0, 0, 1 }, kit::Color { 1, 1, 1, 1 } });
}

QImage reference(bool checking, float t, bool hovered = false)
{
    kit::Tree tree;
    return kit::render_offscreen(Reference(checking, t, hovered), tree, { 100, 100 }, plain_theme());
}

struct CheckWidget : test::Gui {
    std::uint64_t key { 7 };
    bool checked { false };
    kit::Simulator sim { [this] { return kit::Element(kit::widget::pin(Check(key, 20, checked, Toggled { key })).position({ 40, 40 })); },
        { 100, 100 }, plain_theme() };
};

TEST_F(CheckWidget, AnimatesOnTheFramesAfterANewValue)
{
    test::ThemeScope scope(0);
    sim.frame();
    EXPECT_TRUE(test::same_image(sim.render(), reference(false, 1)));
    sim.click({ 50, 50 });
    auto const toggles = sim.take<Toggled>();
    ASSERT_EQ(toggles.size(), 1u);
    EXPECT_EQ(toggles[0].key, 7u);
    // The widget waits for the new value; the application flips it.
    sim.leave();
    checked = true;
    sim.advance(5s);
    sim.frame();
    EXPECT_EQ(sim.redraw_request().kind, kit::RedrawRequest::Kind::NextFrame);
    EXPECT_TRUE(test::same_image(sim.render(), reference(true, 0)));
    sim.advance(170ms);
    sim.frame();
    EXPECT_TRUE(test::same_image(sim.render(), reference(true, 0.5f)));
    sim.advance(170ms);
    sim.frame();
    // The frame that reaches the end asks for one more, then the box rests.
    EXPECT_EQ(sim.redraw_request().kind, kit::RedrawRequest::Kind::NextFrame);
    EXPECT_TRUE(test::same_image(sim.render(), reference(true, 1)));
    sim.advance(16ms);
    sim.frame();
    EXPECT_EQ(sim.redraw_request().kind, kit::RedrawRequest::Kind::Wait);

    // Unchecking takes 0.2 s; a new toggle midway restarts from 0 the other way.
    checked = false;
    sim.frame();
    sim.advance(100ms);
    sim.frame();
    EXPECT_TRUE(test::same_image(sim.render(), reference(false, 0.5f)));
    checked = true;
    sim.frame();
    EXPECT_TRUE(test::same_image(sim.render(), reference(true, 0)));
}

TEST_F(CheckWidget, AnotherItemInThePlaceShowsItsStateAtOnce)
{
    test::ThemeScope scope(0);
    sim.frame();
    key = 8;
    checked = true;
    sim.frame();
    EXPECT_EQ(sim.redraw_request().kind, kit::RedrawRequest::Kind::Wait);
    EXPECT_TRUE(test::same_image(sim.render(), reference(true, 1)));
}

TEST_F(CheckWidget, PressAndReleaseMustBothBeOverTheBox)
{
    sim.move_to({ 50, 50 });
    sim.press(kit::mouse::Button::Left);
    sim.move_to({ 90, 90 });
    sim.release(kit::mouse::Button::Left);
    EXPECT_TRUE(sim.take_messages().empty());
    sim.move_to({ 10, 10 });
    sim.press(kit::mouse::Button::Left);
    sim.move_to({ 50, 50 });
    sim.release(kit::mouse::Button::Left);
    EXPECT_TRUE(sim.take_messages().empty());
    EXPECT_EQ(sim.interaction(), kit::Interaction::Pointer);
    sim.move_to({ 39, 50 });
    EXPECT_EQ(sim.interaction(), kit::Interaction::None);
}

TEST_F(CheckWidget, HoverIsDrawnWithTheAccentBorder)
{
    test::ThemeScope scope(0);
    sim.move_to({ 45, 45 });
    EXPECT_EQ(sim.redraw_request().kind, kit::RedrawRequest::Kind::NextFrame);
    EXPECT_TRUE(test::same_image(sim.render(), reference(false, 1, true)));
}

}
