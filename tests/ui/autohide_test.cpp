/*
 * Drives a wrapper that hides and shows a small Block, using a simulated pointer and a clock the
 * tests advance by hand. A pointer move or leave changes what the wrapper wants, advance() moves
 * time, and frame() lets the slide catch up, so the tests repeat these in that order. The redraw
 * request tells whether it rests, animates or waits for a deadline; pixels tell where the toolbar
 * lies: black where it is absent, red where shown, green when hovered.
 */
#include "ui/autohide.hpp"

#include "block.hpp"
#include "kit/gui.hpp"
#include "kit/simulator.hpp"
#include "kit/widget/pin.hpp"

#include <QImage>

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace std::chrono_literals;
using Anchor = ui::Autohide::Anchor;
using Kind = kit::RedrawRequest::Kind;

// A toolbar of 100 × 20 whose pane edge lies 10 beyond it: below it at the bottom
// (the zone runs from (52, 122) to (248, 200)), or left of it at the left (from (0, 2)
// to (158, 118)).
struct Toolbar : test::Gui {
    // Read by view() on each call, so a test can switch sides after the simulator exists.
    Anchor anchor { Anchor::Bottom };
    kit::Simulator sim { [this] { return view(); }, { 300, 200 }, test::black_theme() };

    // At the bottom the toolbar covers y 170 to 190, leaving 10 to the pane's edge at 200; at the
    // left it covers x 10 to 110, leaving 10 to the edge at 0.
    kit::Point corner() const { return anchor == Anchor::Bottom ? kit::Point { 100, 170 } : kit::Point { 10, 50 }; }

    kit::Element view() const
    {
        return kit::widget::pin(ui::Autohide(test::Block({ 100, 20 }), 10, anchor)).position(corner());
    }

    // Pin, then Autohide, then the toolbar.
    int child_events() { return sim.tree().children[0].children[0].state_as<test::BlockState>().events; }

    // Renders anew on each call; the mask drops alpha so that the result compares with the
    // constants below.
    QRgb at(float x, float y) { return sim.render().pixel(int(x), int(y)) & 0xffffff; }

    // Summons the toolbar and lets it slide in completely.
    void show(kit::Point inside)
    {
        // A slide moves on only with frames: the first starts it, the second, past the 180 ms it
        // lasts, finds it finished.
        sim.move_to(inside);
        sim.frame();
        sim.advance(200ms);
        sim.frame();
    }
};

constexpr QRgb BLACK = 0x000000;
constexpr QRgb RED = 0xff0000;
constexpr QRgb GREEN = 0x00ff00;

// The zone includes its left and top edges and excludes its right and bottom ones: x = 52 summons,
// x = 248 does not.
TEST_F(Toolbar, ZoneReaches48AroundAndTheMarginToThePaneEdge)
{
    struct Case {
        Anchor anchor;
        kit::Point point;
        bool summons;
    };
    for (auto const& c : {
             Case { Anchor::Bottom, { 52, 122 }, true },
             { Anchor::Bottom, { 247.9f, 199.9f }, true },
             { Anchor::Bottom, { 51.9f, 150 }, false },
             { Anchor::Bottom, { 248, 150 }, false },
             { Anchor::Bottom, { 150, 121.9f }, false },
             { Anchor::Bottom, { 150, 200 }, false },
             { Anchor::Left, { 0, 60 }, true },
             { Anchor::Left, { 157.9f, 117.9f }, true },
             { Anchor::Left, { 158, 60 }, false },
             { Anchor::Left, { 50, 1.9f }, false },
             { Anchor::Left, { 50, 2 }, true },
             { Anchor::Left, { 50, 118 }, false },
         }) {
        SCOPED_TRACE(testing::Message() << (c.anchor == Anchor::Bottom ? "bottom " : "left ") << c.point.x << ", " << c.point.y);
        anchor = c.anchor;
        // A simulator for each case, so that a toolbar summoned by one point cannot affect the
        // next.
        kit::Simulator fresh { [this] { return view(); }, { 300, 200 }, test::black_theme() };
        fresh.move_to(c.point);
        EXPECT_EQ(fresh.redraw_request().kind, c.summons ? Kind::NextFrame : Kind::Wait);
    }
}

TEST_F(Toolbar, HiddenToolbarIsNotDrawnAndSeesOnlyFrames)
{
    sim.frame();
    EXPECT_EQ(at(150, 180), BLACK);
    EXPECT_EQ(child_events(), 1);
    // Outside the zone, which starts at y = 122; neither this move nor the press adds to the
    // child's count.
    sim.move_to({ 150, 50 });
    sim.press(kit::mouse::Button::Left);
    EXPECT_EQ(child_events(), 1);
    EXPECT_EQ(sim.interaction(), kit::Interaction::None);
    sim.frame();
    EXPECT_EQ(child_events(), 2);
}

TEST_F(Toolbar, SlidesInOverTheFramesOfAFifthOfASecond)
{
    sim.move_to({ 150, 140 });
    sim.frame();
    EXPECT_EQ(sim.redraw_request().kind, Kind::NextFrame);
    EXPECT_EQ(at(150, 180), BLACK);
    // Half way, 0.5 visible: drawn (1 - 0.5)^3 × (20 + 10 + 32) = 7.75 below its place.
    sim.advance(90ms);
    sim.frame();
    EXPECT_EQ(sim.redraw_request().kind, Kind::NextFrame);
    // The top edge is now at 170 + 7.75 = 177.75, between the two rows checked.
    EXPECT_EQ(at(150, 176), BLACK);
    EXPECT_EQ(at(150, 179), RED);
    // Mid-slide it shows no hover, even under the pointer.
    sim.move_to({ 150, 185 });
    EXPECT_EQ(at(150, 185), RED);
    sim.advance(90ms);
    sim.frame();
    EXPECT_EQ(sim.redraw_request().kind, Kind::Wait);
    // At rest the hover returns: the pointer at y = 185 lies inside 170 to 190, and Block turns
    // wholly green.
    EXPECT_EQ(at(150, 171), GREEN);
    sim.press(kit::mouse::Button::Left);
    auto const pressed = sim.take<test::BlockPressed>();
    ASSERT_EQ(pressed.size(), 1u);
    EXPECT_EQ(pressed[0].at, (kit::Point { 150, 185 }));
}

TEST_F(Toolbar, LeftAnchoredSlidesInFromThePaneEdge)
{
    anchor = Anchor::Left;
    sim.move_to({ 2, 60 });
    sim.frame();
    sim.advance(90ms);
    sim.frame();
    // (1 - 0.5)^3 × (100 + 10 + 32) = 17.75 to the left, clipped at the pane edge.
    EXPECT_EQ(at(93, 60), BLACK);
    // The right edge is at 110 - 17.75 = 92.25, and the left one at -7.75, beyond the pane.
    EXPECT_EQ(at(91, 60), RED);
    EXPECT_EQ(at(1, 60), RED);
}

TEST_F(Toolbar, PointerBackWithinHalfASecondKeepsItShown)
{
    show({ 150, 140 });
    kit::Instant const left = sim.now();
    sim.move_to({ 150, 50 });
    EXPECT_EQ(sim.redraw_request().kind, Kind::At);
    EXPECT_EQ(sim.redraw_request().at, left + 500ms);
    sim.advance(300ms);
    sim.frame();
    // A frame during the wait must not push the deadline back; it still counts from the moment of
    // leaving.
    EXPECT_EQ(sim.redraw_request().kind, Kind::At);
    EXPECT_EQ(sim.redraw_request().at, left + 500ms);
    sim.move_to({ 150, 140 });
    // Now 700 ms after leaving, past the old deadline, which the return has cancelled.
    sim.advance(400ms);
    sim.frame();
    EXPECT_EQ(sim.redraw_request().kind, Kind::Wait);
    // Red, not green: the pointer is in the zone but above the toolbar.
    EXPECT_EQ(at(150, 180), RED);
}

TEST_F(Toolbar, HidesHalfASecondAfterThePointerLeftAndSlidesOut)
{
    show({ 150, 140 });
    sim.move_to({ 150, 50 });
    sim.advance(499ms);
    sim.frame();
    EXPECT_EQ(at(150, 180), RED);
    // Exactly 500 ms: the deadline itself already starts the slide out.
    sim.advance(1ms);
    sim.frame();
    EXPECT_EQ(sim.redraw_request().kind, Kind::NextFrame);
    sim.advance(90ms);
    sim.frame();
    EXPECT_EQ(at(150, 176), BLACK);
    EXPECT_EQ(at(150, 179), RED);
    sim.advance(90ms);
    sim.frame();
    EXPECT_EQ(at(150, 180), BLACK);
    EXPECT_EQ(sim.redraw_request().kind, Kind::Wait);
    // Taken after the last frame, so that only the press could change the count.
    int const seen = child_events();
    sim.press(kit::mouse::Button::Left);
    EXPECT_EQ(child_events(), seen);
}

TEST_F(Toolbar, LeavingTheWindowCountsAsLeaving)
{
    // Over the toolbar itself, so only leave() can start the wait.
    show({ 150, 180 });
    kit::Instant const left = sim.now();
    sim.leave();
    EXPECT_EQ(sim.redraw_request().kind, Kind::At);
    EXPECT_EQ(sim.redraw_request().at, left + 500ms);
    sim.advance(500ms);
    sim.frame();
    sim.advance(200ms);
    sim.frame();
    EXPECT_EQ(at(150, 180), BLACK);
}

TEST_F(Toolbar, ComingBackDuringTheSlideOutTurnsItAroundWhereItIs)
{
    show({ 150, 140 });
    sim.move_to({ 150, 50 });
    sim.advance(500ms);
    sim.frame();
    sim.advance(90ms);
    sim.frame();
    // At 0.5 on the way out; back in, it starts from 0.5: a quarter of the way on,
    // 0.625 visible, (0.375)^3 × 62 = 3.27 below its place.
    sim.move_to({ 150, 140 });
    sim.frame();
    sim.advance(45ms);
    sim.frame();
    // The top edge is at 173.27. A slide restarted from 0 would still be near 196, and one
    // continuing at full pace near 171, so the two rows rule out both.
    EXPECT_EQ(at(150, 172), BLACK);
    EXPECT_EQ(at(150, 174), RED);
}

}
