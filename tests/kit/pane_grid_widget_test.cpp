/*
 * Drives the pane grid widget through a simulated pointer and reads back the messages, the event
 * status, the pointer shape and, in the last test, drawn pixels. Each pane holds a probe that
 * sends its own name when pressed, so the order of messages shows who handled a press first. The
 * widget reports clicks and ratios as messages and the tests do not apply them to the grid, so
 * during a drag the split stays where the grid has it.
 */
#include "gui.hpp"
#include "probe.hpp"

#include "kit/simulator.hpp"
#include "kit/widget/pane_grid.hpp"

#include <QImage>

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>

using kit::core::PaneId;
using kit::core::SplitAxis;
using kit::core::SplitId;
using kit::core::mouse::Button;

namespace {

// Fixed colours, so the drawing test can compare pixels. The first one is the background it
// expects behind the gap.
kit::Theme test_theme()
{
    return kit::Theme("Test", { kit::Color::from_rgb8(0x202020), kit::Color::from_rgb8(0xeeeeee), kit::Color::from_rgb8(0x3366ff),
                                  kit::Color::from_rgb8(0x22aa22), kit::Color::from_rgb8(0xffaa00), kit::Color::from_rgb8(0xdd2222) });
}

constexpr kit::core::Size WINDOW { 1000, 600 };

using Grid = kit::core::PaneGrid<std::string>;

// Each pane a probe sending its name on a press, in a grid as the main window has it.
kit::Element view(Grid const& grid)
{
    // The handlers write the ids into the text, so a wrong pane or split shows in the comparison.
    // Ratios are cut to four decimals to keep float noise out of it.
    return kit::widget::pane_grid(grid,
        [](PaneId, std::string const& name) {
            test::Probe p(name);
            p.extent = { 1, 1 };
            p.on_press = name;
            return p;
        })
        .spacing(1)
        .min_size(160)
        .on_click([](PaneId id) { return kit::core::AnyMessage(fmt::format("click {}", id.value)); })
        .on_resize(4, [](SplitId id, float ratio) { return kit::core::AnyMessage(fmt::format("resize {} {:.4f}", id.value, ratio)); });
}

// Panes 0 and 1 with split 2 between them, the gap at 500..501 of the window.
Grid side_by_side()
{
    Grid grid("left");
    grid.split(SplitAxis::Vertical, PaneId { 0 }, "right");
    return grid;
}

}

// Covers who gets a press: inside the grab zone the split captures it and no pane hears of it;
// elsewhere the grid's click message comes first and the pane then handles the same press.
TEST(KitPaneGridWidget, APressNearASplitTakesItElseClicksThePaneFirst)
{
    struct Case {
        float x;
        std::vector<std::string> expected;
        kit::core::Status status;
    };
    // The gap is 500..501; the grab zone reaches 4 beyond it on both sides.
    std::vector<Case> const cases = {
        { 100, { "click 0", "left" }, kit::core::Status::Ignored },
        { 495.9f, { "click 0", "left" }, kit::core::Status::Ignored },
        { 496, {}, kit::core::Status::Captured },
        { 500.5f, {}, kit::core::Status::Captured },
        { 504.9f, {}, kit::core::Status::Captured },
        { 505, { "click 1", "right" }, kit::core::Status::Ignored },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.x);
        Grid const grid = side_by_side();
        // The view is a function that reads the grid by reference, so views built later see
        // changes made to it.
        kit::Simulator sim([&] { return view(grid); }, WINDOW, test_theme());
        sim.move_to({ c.x, 100 });
        // A click message does not capture the event: the status is Ignored although messages were
        // sent.
        EXPECT_EQ(sim.press(Button::Left), c.status);
        EXPECT_EQ(sim.take<std::string>(), c.expected);
    }
}

TEST(KitPaneGridWidget, DraggingASplitPublishesRatiosUntilTheRelease)
{
    Grid grid = side_by_side();
    kit::Simulator sim([&] { return view(grid); }, WINDOW, test_theme());
    // Beside the gap but within its grab zone, which ends at 505.
    sim.move_to({ 502, 100 });
    EXPECT_EQ(sim.interaction(), kit::Interaction::ResizeHorizontal);
    sim.press(Button::Left);
    // The pointer is now far outside the grab zone, yet the move is captured because the split is
    // held.
    EXPECT_EQ(sim.move_to({ 300.5f, 100 }), kit::core::Status::Captured);
    // Past the left pane's minimum the ratio stops there.
    sim.move_to({ 20, 100 });
    // The ratio describes the middle of the gap: 300.5 / 1000 = 0.3005. At 20 the left pane stops
    // at 160, so the middle is 160.5 and the ratio 0.1605. The press itself sends nothing.
    EXPECT_EQ(sim.take<std::string>(), (std::vector<std::string> { "resize 2 0.3005", "resize 2 0.1605" }));
    EXPECT_EQ(sim.release(Button::Left), kit::core::Status::Captured);
    // The same kind of move as during the drag, now without effect: the release has to end the
    // hold.
    sim.move_to({ 300, 100 });
    EXPECT_TRUE(sim.take_messages().empty());
    EXPECT_EQ(sim.interaction(), kit::Interaction::None);
}

TEST(KitPaneGridWidget, SplitsAboveEachOtherResizeVertically)
{
    Grid grid("top");
    grid.split(SplitAxis::Horizontal, PaneId { 0 }, "bottom");
    kit::Simulator sim([&] { return view(grid); }, WINDOW, test_theme());
    // The gap lies at 300..301, so this point is in the zone below it.
    sim.move_to({ 100, 302 });
    EXPECT_EQ(sim.interaction(), kit::Interaction::ResizeVertical);
    sim.press(Button::Left);
    sim.move_to({ 100, 350.5f });
    // Measured along the height: 350.5 / 600 is 0.5842 when rounded.
    EXPECT_EQ(sim.take<std::string>(), std::vector<std::string> { "resize 2 0.5842" });
}

TEST(KitPaneGridWidget, AMaximizedPaneShowsAloneAndNothingResizes)
{
    Grid grid = side_by_side();
    grid.maximize(PaneId { 1 });
    kit::Simulator sim([&] { return view(grid); }, WINDOW, test_theme());
    // Exactly where the gap would be if both panes were shown.
    sim.move_to({ 500.5f, 100 });
    EXPECT_EQ(sim.interaction(), kit::Interaction::None);
    EXPECT_EQ(sim.press(Button::Left), kit::core::Status::Ignored);
    EXPECT_EQ(sim.take<std::string>(), (std::vector<std::string> { "click 1", "right" }));
    // The hidden pane sees no events at all.
    EXPECT_EQ(sim.tree().children.at(0).state_as<test::ProbeState>().events, 0);
}

TEST(KitPaneGridWidget, APaneKeepsItsStateWhenAnotherCloses)
{
    Grid grid = side_by_side();
    // The new pane has id 3 and takes the right end of the window, where the press at 900 lands.
    grid.split(SplitAxis::Vertical, PaneId { 1 }, "far right");
    kit::Simulator sim([&] { return view(grid); }, WINDOW, test_theme());
    sim.move_to({ 900, 100 });
    sim.press(Button::Left);
    EXPECT_EQ(sim.take<std::string>(), (std::vector<std::string> { "click 3", "far right" }));
    grid.close(PaneId { 1 });
    sim.move_to({ 10, 10 });
    // Closing pane 1 moves this pane from index 2 to index 1. State matched by position would show
    // the label of the closed pane or a count of zero, so it has to follow the pane's id.
    auto const& far_right = sim.tree().children.at(1).state_as<test::ProbeState>();
    EXPECT_EQ(far_right.label, "far right");
    EXPECT_EQ(far_right.presses, 1);
}

TEST(KitPaneGridWidget, PanesSeeNoPointerInAGrabZone)
{
    Grid const grid = side_by_side();
    kit::Simulator sim([&] { return view(grid); }, WINDOW, test_theme());
    // Within the left pane's region of 0..500 but also in the grab zone, which starts at 496. The
    // pane must not show a hover there, as a press would go to the split.
    sim.move_to({ 498, 100 });
    EXPECT_FALSE(sim.tree().children.at(0).state_as<test::ProbeState>().last_cursor_available);
    sim.move_to({ 400, 100 });
    EXPECT_TRUE(sim.tree().children.at(0).state_as<test::ProbeState>().last_cursor_available);
}

namespace {

// Rendering needs the application and the fonts that Gui sets up; the tests above do not draw and
// do without it.
struct KitPaneGridLook : test::Gui { };

}

TEST_F(KitPaneGridLook, TheSplitUnderThePointerOrHeldIsDrawnInItsStyle)
{
    Grid const grid = side_by_side();
    kit::Simulator sim([&] { return view(grid); }, WINDOW, test_theme());
    auto const theme = test_theme();
    auto const& e = theme.extended();
    // Renders anew at each call, so it shows the state after the latest event. Column 500 is the
    // one pixel column of the gap. Colour names have 8 bits per channel, which lets the theme's
    // float colours be compared with drawn pixels.
    auto const at_gap = [&] { return QColor(sim.render().pixel(500, 300)).name(); };
    QString const background = QColor(0x20, 0x20, 0x20).name();
    sim.move_to({ 300, 300 });
    EXPECT_EQ(at_gap(), background);
    // Near the gap, not on it: the pixel read is in the gap, so the whole split lights up when its
    // zone is entered.
    sim.move_to({ 503, 300 });
    EXPECT_EQ(at_gap(), QColor::fromRgbF(e.primary.base.color.r, e.primary.base.color.g, e.primary.base.color.b).name());
    sim.press(Button::Left);
    // The grid is not resized by the drag, so the gap is still at 500 and the same pixel now shows
    // the stronger colour of a held split.
    sim.move_to({ 498, 300 });
    EXPECT_EQ(at_gap(), QColor::fromRgbF(e.primary.strong.color.r, e.primary.strong.color.g, e.primary.strong.color.b).name());
}
