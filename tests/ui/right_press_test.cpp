/*
 * Presses the mouse at chosen points around a right-press wrapper in a simulated window, and
 * checks both the messages that come out and the press count kept by the wrapped block. The block
 * is 50 by 30 and pinned at (20, 20), so it covers x from 20 to 70 and y from 20 to 50.
 */
#include "ui/right_press.hpp"

#include "block.hpp"
#include "kit/gui.hpp"
#include "kit/simulator.hpp"
#include "kit/widget/pin.hpp"

#include <gtest/gtest.h>

namespace {

struct Menu {
    kit::Point at;
};

struct RightPressTest : test::Gui {
    kit::Simulator sim { [] {
                            return kit::Element(kit::widget::pin(ui::RightPress(test::Block({ 50, 30 }), [](kit::Point p) { return kit::AnyMessage(Menu { p }); }))
                                                    .position({ 20, 20 }));
                        },
        { 100, 100 }, test::black_theme() };

    // Goes from the pin through the wrapper to the block, so another layer in the view changes
    // this path.
    int child_presses() { return sim.tree().children[0].children[0].state_as<test::BlockState>().presses; }
};

TEST_F(RightPressTest, RightPressInsideReportsItsPositionAndReachesTheChild)
{
    struct Case {
        kit::Point point;
        kit::mouse::Button button;
        bool reported;
    };
    // Runs on over all cases because they share one simulator. Presses outside the block and left
    // presses count too.
    int presses = 0;
    // (70, 30) and (30, 50) lie exactly on the far edges and count as outside, while the corner
    // (20, 20) is inside.
    for (auto const& c : { Case { { 30, 25 }, kit::mouse::Button::Right, true }, { { 20, 20 }, kit::mouse::Button::Right, true },
             { { 70, 30 }, kit::mouse::Button::Right, false }, { { 30, 50 }, kit::mouse::Button::Right, false },
             { { 10, 25 }, kit::mouse::Button::Right, false }, { { 30, 25 }, kit::mouse::Button::Left, false } }) {
        SCOPED_TRACE(testing::Message() << c.point.x << ", " << c.point.y);
        sim.move_to(c.point);
        EXPECT_EQ(sim.press(c.button), kit::Status::Ignored);
        ++presses;
        EXPECT_EQ(child_presses(), presses);
        std::vector<Menu> menus;
        for (auto& m : sim.take_messages())
            if (m.type() == typeid(Menu))
                menus.push_back(kit::take_message<Menu>(std::move(m)));
        ASSERT_EQ(menus.size(), c.reported ? 1u : 0u);
        if (c.reported) {
            EXPECT_EQ(menus[0].at, c.point);
        }
    }
}

}
