#include "kit/simulator.hpp"
#include "kit/widget/scroll_bar.hpp"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

using kit::core::mouse::Button;

namespace {

kit::Theme test_theme()
{
    return kit::Theme("Test", { kit::Color::from_rgb8(0x202020), kit::Color::from_rgb8(0xeeeeee), kit::Color::from_rgb8(0x3366ff),
                                  kit::Color::from_rgb8(0x22aa22), kit::Color::from_rgb8(0xffaa00), kit::Color::from_rgb8(0xdd2222) });
}

// 1000 of content in 200 of window: the rail is the bottom 10 px, the scroller
// 200 × 200 / 1000 = 40 long on it, with 160 to travel for 800 of offset.
constexpr kit::core::Size WINDOW { 200, 100 };
constexpr float RAIL_Y = 95;

// The owner of the offset, which shows what the bar asked for when it takes it.
struct Owner {
    float content { 1000 };
    float offset { 0 };
    kit::Simulator sim { [this] { return kit::Element(kit::widget::ScrollBar(content, offset, [](float dx) { return kit::AnyMessage(dx); })); }, WINDOW,
        test_theme() };

    void take()
    {
        auto const asked = sim.take<float>();
        offset = std::accumulate(asked.begin(), asked.end(), offset);
    }
};

}

TEST(KitScrollBar, DragsAndPressesOnTheRailScrollTheOwnersContent)
{
    struct Step {
        float x;
        // The owner shows what was asked before the next step.
        bool shown;
    };
    struct Case {
        char const* name;
        // Pressed at the first step, moved through the rest, then let go.
        std::vector<Step> steps;
        float expected;
    };
    std::vector<Case> const cases = {
        { "the scroller dragged half way", { { 10, true }, { 90, true } }, 400 },
        { "moves the owner has not shown yet count once", { { 10, false }, { 50, false }, { 90, false } }, 400 },
        { "dragged there and back", { { 10, true }, { 90, true }, { 50, true } }, 200 },
        { "dragged past the end stops at the end", { { 10, true }, { 500, true } }, 800 },
        { "a press on the rail brings the scroller's middle there", { { 120, true } }, 500 },
        { "a press on the rail, then a drag from there", { { 120, false }, { 40, false } }, 100 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Owner owner;
        owner.sim.move_to({ c.steps.front().x, RAIL_Y });
        EXPECT_EQ(owner.sim.interaction(), kit::Interaction::ScrollBar);
        EXPECT_EQ(owner.sim.press(Button::Left), kit::core::Status::Captured);
        if (c.steps.front().shown)
            owner.take();
        for (std::size_t i = 1; i < c.steps.size(); ++i) {
            // Held, the scroller follows the pointer off the rail too.
            EXPECT_EQ(owner.sim.move_to({ c.steps[i].x, 20 }), kit::core::Status::Captured);
            if (c.steps[i].shown)
                owner.take();
        }
        EXPECT_EQ(owner.sim.release(Button::Left), kit::core::Status::Captured);
        owner.take();
        EXPECT_FLOAT_EQ(owner.offset, c.expected);
    }
}

TEST(KitScrollBar, TakesThePointerOnlyOnItsRailAndOnlyWhenTheContentDoesNotFit)
{
    Owner owner;
    owner.sim.move_to({ 100, 50 });
    EXPECT_EQ(owner.sim.interaction(), kit::Interaction::None);
    EXPECT_EQ(owner.sim.press(Button::Left), kit::core::Status::Ignored);
    owner.sim.release(Button::Left);

    owner.content = 200;
    owner.sim.move_to({ 10, RAIL_Y });
    EXPECT_EQ(owner.sim.interaction(), kit::Interaction::None);
    EXPECT_EQ(owner.sim.press(Button::Left), kit::core::Status::Ignored);
    EXPECT_TRUE(owner.sim.take_messages().empty());
}
