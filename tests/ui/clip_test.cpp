/*
 * Checks that a clip wrapper confines its child to the child's layout bounds, both in what it
 * paints and in what it sees of the pointer. The child lays itself out smaller than the square it
 * paints and hit-tests, so anything leaking past the bounds shows up as a wrong pixel, interaction
 * or message. Each test drives its own simulator, where the wrapped child is pinned at (10, 10)
 * and so occupies 10 to 30 on both axes.
 */
#include "ui/clip.hpp"

#include "../kit/gui.hpp"
#include "kit/renderer.hpp"
#include "kit/shell.hpp"
#include "kit/simulator.hpp"
#include "kit/widget/pin.hpp"

#include <QImage>

#include <gtest/gtest.h>

namespace {

struct Pressed {
};

// A child 20 × 20 that draws a square 60 wide from its corner, green where the
// pointer is over that square and red otherwise, and answers presses over it.
struct Spill final : kit::Widget {
    kit::Sizing size() const override { return { kit::Length(20), kit::Length(20) }; }
    kit::layout::Node layout(kit::Tree&, kit::Limits const&) const override { return kit::layout::Node({ 20, 20 }); }
    kit::Rectangle drawn(kit::Layout l) const { return { l.bounds().x, l.bounds().y, 60, 60 }; }
    void draw(kit::Tree const&, kit::Renderer& r, kit::Theme const&, kit::Style const&, kit::Layout l, kit::Cursor c,
        kit::Rectangle const&) const override
    {
        bool const hover = c.is_over(drawn(l));
        r.fill_quad({ drawn(l), {}, {}, false }, hover ? kit::Color { 0, 1, 0, 1 } : kit::Color { 1, 0, 0, 1 });
    }
    void update(kit::Tree&, kit::Event const& e, kit::Layout l, kit::Cursor c, kit::Shell& shell, kit::Rectangle const&) override
    {
        // Tests against the painted square, not the layout bounds: a press at (40, 40) would
        // publish if the clip let the cursor through.
        if (std::holds_alternative<kit::mouse::ButtonPressed>(e) && c.is_over(drawn(l)))
            shell.publish(Pressed {});
    }
    kit::Interaction mouse_interaction(kit::Tree const&, kit::Layout l, kit::Cursor c, kit::Rectangle const&) const override
    {
        return c.is_over(drawn(l)) ? kit::Interaction::Pointer : kit::Interaction::None;
    }
};

kit::Theme black()
{
    return kit::Theme("Test", { kit::Color { 0, 0, 0, 1 }, kit::Color { 1, 1, 1, 1 } });
}

struct ClipTest : test::Gui {
    kit::Simulator sim { [] { return kit::Element(kit::widget::pin(ui::clip::Clip(Spill {})).position({ 10, 10 })); }, { 100, 100 }, black() };
};

TEST_F(ClipTest, DrawingIsCutAtTheChildsBounds)
{
    QImage const image = sim.render();
    // No pointer has been moved yet, so the child paints red. The mask drops the alpha byte.
    EXPECT_EQ(image.pixel(15, 15) & 0xffffff, 0xff0000u);
    EXPECT_EQ(image.pixel(29, 29) & 0xffffff, 0xff0000u);
    // 31 is just past the edge at 30 but well within the painted span of 10 to 70, so black here
    // means the paint was cut.
    EXPECT_EQ(image.pixel(31, 15) & 0xffffff, 0x000000u);
    EXPECT_EQ(image.pixel(15, 31) & 0xffffff, 0x000000u);
}

TEST_F(ClipTest, PointerOutsideTheBoundsIsNotSeen)
{
    // Over what the child would draw, but outside its bounds.
    sim.move_to({ 40, 40 });
    EXPECT_EQ(sim.interaction(), kit::Interaction::None);
    sim.press(kit::mouse::Button::Left);
    EXPECT_TRUE(sim.take_messages().empty());
    sim.move_to({ 20, 20 });
    EXPECT_EQ(sim.interaction(), kit::Interaction::Pointer);
    EXPECT_EQ(sim.render().pixel(15, 15) & 0xffffff, 0x00ff00u);
    sim.press(kit::mouse::Button::Left);
    EXPECT_EQ(sim.take_messages().size(), 1u);
    // The edges: left and top inside, right and bottom outside.
    sim.move_to({ 30, 20 });
    EXPECT_EQ(sim.interaction(), kit::Interaction::None);
    sim.move_to({ 10, 10 });
    EXPECT_EQ(sim.interaction(), kit::Interaction::Pointer);
}

}
