#include "ui/unfold.hpp"

#include "block.hpp"
#include "kit/gui.hpp"
#include "kit/simulator.hpp"
#include "kit/widget/flex.hpp"
#include "kit/widget/pin.hpp"

#include <QImage>

#include <gtest/gtest.h>

namespace {

constexpr QRgb BLACK = 0x000000;
constexpr QRgb RED = 0xff0000;
constexpr QRgb GREEN = 0x00ff00;
constexpr QRgb BLUE = 0x0000ff;

// A red section of 100 × 40 unfolded to `progress`, with a blue row under it that
// moves up as the section shuts.
struct Section : test::Gui {
    float progress { 1 };
    kit::Simulator sim { [this] {
                            return kit::Element(kit::widget::pin(kit::widget::column(ui::Unfold(test::Block({ 100, 40 }), progress),
                                                                     test::Block({ 100, 10 }, test::BLUE)))
                                                    .position({ 10, 10 }));
                        },
        { 200, 100 }, test::black_theme() };

    // Presses the section itself saw under the pointer.
    std::size_t section_presses()
    {
        std::size_t n = 0;
        for (auto const& p : sim.take<test::BlockPressed>())
            n += p.color == test::RED;
        return n;
    }

    QRgb at(float x, float y) { return sim.render().pixel(int(x), int(y)) & 0xffffff; }
};

TEST_F(Section, ShowsTheTopOfItsChildAndCutsTheRest)
{
    struct Case {
        float progress;
        // The first row below the section: where the blue row starts.
        float end;
    };
    for (auto const& c : { Case { 1, 50 }, { 0.5f, 30 }, { 0.25f, 20 }, { 0, 10 } }) {
        SCOPED_TRACE(c.progress);
        progress = c.progress;
        if (c.end > 10) {
            EXPECT_EQ(at(50, 10), RED);
            EXPECT_EQ(at(50, c.end - 1), RED);
        }
        EXPECT_EQ(at(50, c.end), BLUE);
        EXPECT_EQ(at(50, c.end + 10), BLACK);
    }
}

TEST_F(Section, ShutSectionTakesNoInput)
{
    progress = 0;
    // Where the child would be if it were open.
    sim.move_to({ 50, 15 });
    sim.press(kit::mouse::Button::Left);
    EXPECT_EQ(section_presses(), 0u);
    EXPECT_EQ(sim.tree().children[0].children[0].children[0].state_as<test::BlockState>().events, 0);
}

TEST_F(Section, PointerOverTheCutOffPartIsNotSeen)
{
    progress = 0.5f;
    // Over the child's own box, below its visible top half (and over the blue row).
    sim.move_to({ 50, 35 });
    EXPECT_EQ(at(50, 25), RED);
    sim.press(kit::mouse::Button::Left);
    EXPECT_EQ(section_presses(), 0u);
    sim.move_to({ 50, 20 });
    EXPECT_EQ(sim.interaction(), kit::Interaction::Pointer);
    EXPECT_EQ(at(50, 25), GREEN);
    sim.press(kit::mouse::Button::Left);
    EXPECT_EQ(section_presses(), 1u);
}

// A column 100 wide, blue on its left half and red on its right, slid in from the
// left to `progress`, with a green block beside it that moves as the column slides.
struct Slide : test::Gui {
    float progress { 1 };
    kit::Simulator sim { [this] {
                            auto column = kit::widget::row(test::Block({ 50, 40 }, test::BLUE), test::Block({ 50, 40 }));
                            return kit::Element(
                                kit::widget::pin(kit::widget::row(ui::Unfold::sideways(std::move(column), progress), test::Block({ 10, 40 }, test::GREEN)))
                                    .position({ 10, 10 }));
                        },
        { 200, 100 }, test::black_theme() };

    QRgb at(float x, float y) { return sim.render().pixel(int(x), int(y)) & 0xffffff; }
};

TEST_F(Slide, ShowsTheRightPartOfItsChildAtItsLeftEdge)
{
    struct Case {
        float progress;
        // Where the block beside the column starts.
        float end;
        // The colour at the column's left edge.
        QRgb first;
    };
    for (auto const& c : { Case { 1, 110, BLUE }, { 0.5f, 60, RED }, { 0.25f, 35, RED }, { 0, 10, GREEN } }) {
        SCOPED_TRACE(c.progress);
        progress = c.progress;
        EXPECT_EQ(at(10, 30), c.first);
        EXPECT_EQ(at(c.end, 30), GREEN);
        EXPECT_EQ(at(c.end + 10, 30), BLACK);
    }
    // Nothing of the cut-off left part is drawn left of the column.
    progress = 0.5f;
    EXPECT_EQ(at(9, 30), BLACK);
}

}
