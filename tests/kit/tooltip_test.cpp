/*
 * Checks where a tooltip lands around its control and that showing it does not take the pointer
 * from the control. Each test runs a simulator on a pinned control, moves the pointer over it and
 * looks for the tip by sending an operation through the widgets. The tip is a probe that reports
 * its bounds under its own id, so no report means that no tip is showing.
 */
#include "probe.hpp"

#include "kit/core/operation.hpp"
#include "kit/simulator.hpp"
#include "kit/widget/pin.hpp"
#include "kit/widget/tooltip.hpp"

#include <gtest/gtest.h>

using kit::core::Id;
using kit::core::Point;
using kit::core::Rectangle;
using Position = kit::widget::Tooltip::Position;

namespace {

kit::Theme test_theme()
{
    return kit::Theme("Test", { kit::Color::from_rgb8(0x202020), kit::Color::from_rgb8(0xeeeeee), kit::Color::from_rgb8(0x3366ff),
                                  kit::Color::from_rgb8(0x22aa22), kit::Color::from_rgb8(0xffaa00), kit::Color::from_rgb8(0xdd2222) });
}

constexpr kit::core::Size WINDOW { 400, 300 };

// The name also serves as the id, which is what lets FindTip pick out the box called "tip".
test::Probe box(char const* name, float w, float h)
{
    test::Probe p(name);
    p.extent = { w, h };
    p.id = Id(name);
    return p;
}

// A 40 × 20 control at `at` with a 60 × 30 tip, 6 away and 5 of padding around it.
kit::Element view(Point at, Position position)
{
    return kit::widget::pin(kit::widget::tooltip(box("control", 40, 20), box("tip", 60, 30), position).gap(6).padding(5)).position(at);
}

// Where the tip is drawn, if it shows.
struct FindTip final : kit::core::Operation {
    std::optional<Rectangle> tip;
    void custom(std::optional<Id> const& id, Rectangle bounds) override
    {
        if (id == Id("tip"))
            tip = bounds;
    }
};

// Uses a new FindTip for each call, so a tip found earlier cannot linger in the answer once it is
// hidden.
std::optional<Rectangle> tip_of(kit::Simulator& sim)
{
    FindTip find;
    sim.operate(find);
    return find.tip;
}

}

TEST(KitTooltip, ShowsBesideTheControlAndStaysInsideTheWindow)
{
    struct Case {
        char const* name;
        Point control;
        Position position;
        // Top left corner of the tip itself, inside its padding. For "above", the 70 wide box is
        // centred on x = 200 and starts at 165, so the tip is at 170; its top is 140 - 6 - 40 =
        // 94, so the tip is at 99. At the top edge 10 - 46 gives -36, which is moved to 0, so the
        // tip is at 5.
        Point tip;
    };
    // The tip's box is 70 × 40; the tip sits 5 inside it.
    std::vector<Case> const cases = {
        { "above", { 180, 140 }, Position::Top, { 170, 99 } },
        { "below", { 180, 140 }, Position::Bottom, { 170, 171 } },
        { "to the left", { 180, 140 }, Position::Left, { 109, 135 } },
        { "to the right", { 180, 140 }, Position::Right, { 231, 135 } },
        { "above at the top edge", { 180, 10 }, Position::Top, { 170, 5 } },
        { "below at the bottom edge", { 180, 270 }, Position::Bottom, { 170, 265 } },
        { "to the left at the left edge", { 10, 140 }, Position::Left, { 5, 135 } },
        { "to the right at the right edge", { 350, 140 }, Position::Right, { 335, 135 } },
        { "centred past a corner", { 0, 0 }, Position::Bottom, { 5, 31 } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // A new simulator for each case starts with no pointer over the control, which the first
        // check relies on.
        kit::Simulator sim([&] { return view(c.control, c.position); }, WINDOW, test_theme());
        EXPECT_EQ(tip_of(sim), std::nullopt);
        sim.move_to({ c.control.x + 1, c.control.y + 1 });
        EXPECT_EQ(tip_of(sim), (Rectangle { c.tip.x, c.tip.y, 60, 30 }));
        // Gone once the pointer leaves the control.
        sim.move_to({ c.control.x + 41, c.control.y + 1 });
        EXPECT_EQ(tip_of(sim), std::nullopt);
    }
}

TEST(KitTooltip, TheTipTakesNoPointer)
{
    kit::Simulator sim([&] { return view({ 180, 140 }, Position::Bottom); }, WINDOW, test_theme());
    sim.move_to({ 181, 141 });
    EXPECT_EQ(sim.interaction(), kit::Interaction::None);
    sim.press(kit::core::mouse::Button::Left);
    // The path follows the nesting in view: the pin at the root, the tooltip in it, then the
    // control as the tooltip's first child.
    auto const& control = sim.tree().children.at(0).children.at(0).state_as<test::ProbeState>();
    EXPECT_EQ(control.presses, 1);
    EXPECT_TRUE(control.last_cursor_available);
}
