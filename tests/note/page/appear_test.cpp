/*
 * Drives the Appear widget through its growth from zero to full width without waiting for a clock.
 * Grower holds the widget with its state tree and sends it single events whose times are offsets
 * from the start kept in that state. The tests then read the progress t from the tree and the size
 * from a fresh layout.
 */
#include "note/appear.hpp"

#include "kit/clipboard.hpp"
#include "kit/layout.hpp"
#include "kit/shell.hpp"
#include "kit/widget/space.hpp"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

struct Grower {
    note::Appear appear { kit::Element(kit::widget::Space(100, 20)) };
    // Built from appear, so it has to stay declared after it: members are initialised in
    // declaration order.
    kit::Tree tree = kit::Tree::of(appear);
    std::vector<kit::AnyMessage> messages;
    kit::MemoryClipboard clipboard;

    kit::Size size()
    {
        return appear.layout(tree, kit::Limits::none()).size;
    }
    bool send(kit::Event const& event)
    {
        // A new shell for each event, so the redraw request read below comes from this event
        // alone.
        kit::Shell shell(messages, clipboard);
        kit::layout::Node const node = appear.layout(tree, kit::Limits::none());
        appear.update(tree, event, kit::Layout(node), kit::Cursor(), shell, { 0, 0, 500, 500 });
        return shell.redraw_request().kind == kit::RedrawRequest::Kind::NextFrame;
    }
    float t() { return tree.state_as<note::AppearState>().t; }
};

TEST(Appear, EaseOutCubic)
{
    EXPECT_EQ(note::appear_ease(0), 0);
    // 1 - (1 - 0.5)³ = 0.875, which a float holds exactly.
    EXPECT_EQ(note::appear_ease(0.5f), 0.875f);
    EXPECT_EQ(note::appear_ease(1), 1);
}

TEST(Appear, GrowsOnAnimationFramesOnly)
{
    Grower g;
    kit::Instant const start = g.tree.state_as<note::AppearState>().start;
    EXPECT_EQ(g.size().width, 0);
    EXPECT_EQ(g.size().height, 20);
    EXPECT_TRUE(g.send(kit::core::window_event::RedrawRequested { start }));
    EXPECT_FALSE(g.send(kit::core::mouse::CursorMoved { { 1, 1 } }));
    EXPECT_EQ(g.t(), 0);
    EXPECT_TRUE(g.send(kit::core::window_event::RedrawRequested { start + 90ms }));
    // 90 ms is half way, so the growth takes 180 ms. Eased, 0.5 becomes 0.875, and 0.875 of the
    // width 100 is 87.5.
    EXPECT_NEAR(g.t(), 0.5f, 1e-6);
    EXPECT_NEAR(g.size().width, 87.5f, 1e-4);
    g.send(kit::core::window_event::RedrawRequested { start + 300ms });
    EXPECT_EQ(g.t(), 1);
    EXPECT_EQ(g.size().width, 100);
    EXPECT_FALSE(g.send(kit::core::window_event::RedrawRequested { start + 400ms }));
}

TEST(Appear, AFirstFrameThatComesLateIsAsFarOnAsItsDelay)
{
    Grower g;
    kit::Instant const created = g.tree.state_as<note::AppearState>().start;
    (void)g.send(kit::core::window_event::RedrawRequested { created + 300ms });
    EXPECT_EQ(g.t(), 1) << "counted from the creation, not from the first frame";
    Grower early;
    (void)early.send(kit::core::window_event::RedrawRequested { early.tree.state_as<note::AppearState>().start - 50ms });
    EXPECT_EQ(early.t(), 0) << "a frame before the creation counts as none elapsed";
}

}
