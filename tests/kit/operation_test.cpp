#include "kit/core/operation.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Records what is done to it. Selections are counted, not flagged, so a repeated call shows up.
struct Field final : kit::core::Focusable, kit::core::TextInputTarget {
    bool focused { false };
    int selected_all { 0 };
    bool is_focused() const override { return focused; }
    void focus() override { focused = true; }
    void unfocus() override { focused = false; }
    void select_all() override { ++selected_all; }
    void move_cursor_to_end() override { }
};

struct Scroller final : kit::core::ScrollableTarget {
    float y { 0 };
    void scroll_to_y(float offset) override { y = offset; }
    // Relative moves add to the position while scroll_to_y replaces it, so y is right whichever of
    // the two an operation uses.
    void scroll_by(float, float dy) override { y += dy; }
};

// Two fields side by side and a scrollable around a third, as a tree would report them.
struct Trees {
    Field a, b, inner;
    Scroller scroller;
    // The offset reported to operations. It is separate from scroller.y, and a test copies the one
    // to the other to play the part of the next frame.
    float scroll_offset { 0 };

    // One pass over the tree. Field a is reported twice under one id, as focusable and as text
    // input; b and inner are focusable only. The deep field is visited in a traverse right after
    // the list, which places it inside that scrollable, and its bounds are in content coordinates
    // that scrolling does not change.
    void run(kit::core::Operation& op)
    {
        op.traverse([&](kit::core::Operation& o) {
            o.focusable(kit::core::Id("a"), { 0, 0, 10, 10 }, a);
            o.text_input(kit::core::Id("a"), { 0, 0, 10, 10 }, a);
            o.focusable(kit::core::Id("b"), { 0, 20, 10, 10 }, b);
            o.scrollable(kit::core::Id("list"), { 0, 100, 100, 100 }, { 0, 100, 100, 1000 }, { 0, scroll_offset }, scroller);
            o.traverse([&](kit::core::Operation& inside) { inside.focusable(kit::core::Id("deep"), { 0, 600, 100, 20 }, inner); });
        });
    }
    // Each pass finishes before next() is asked, so a later operation can use what an earlier one
    // found. The old operation lives until its successor has been obtained.
    void run_all(std::unique_ptr<kit::core::Operation> op)
    {
        while (op) {
            run(*op);
            op = op->next();
        }
    }
};

}

TEST(KitOperation, FocusMovesAndUnfocusClearsEverything)
{
    Trees t;
    t.run_all(kit::core::operation::focus(kit::core::Id("b")));
    EXPECT_FALSE(t.a.focused);
    EXPECT_TRUE(t.b.focused);
    t.run_all(kit::core::operation::unfocus());
    EXPECT_FALSE(t.b.focused);
}

TEST(KitOperation, FocusStateAnswersThreeWays)
{
    Trees t;
    // Set directly, so this test does not depend on the focus operation.
    t.b.focused = true;
    struct Case {
        char const* id;
        kit::core::FocusState expected;
    };
    for (auto const& c : { Case { "b", kit::core::FocusState::Focused }, Case { "a", kit::core::FocusState::NotFocused }, Case { "zz", kit::core::FocusState::NoSuchField } }) {
        SCOPED_TRACE(c.id);
        auto op = kit::core::operation::focus_state(kit::core::Id(c.id), [](kit::core::FocusState s) { return kit::core::AnyMessage(s); });
        // A single run, not run_all, because the answer is read from this very operation
        // afterwards and it has to stay alive.
        t.run(*op);
        auto out = op->output();
        ASSERT_TRUE(out);
        EXPECT_EQ(std::any_cast<kit::core::FocusState>(*out), c.expected);
    }
}

TEST(KitOperation, SelectAllReachesOnlyItsField)
{
    Trees t;
    t.run_all(kit::core::operation::select_all(kit::core::Id("a")));
    // Exactly one, although the field is reported twice under its id.
    EXPECT_EQ(t.a.selected_all, 1);
}

TEST(KitOperation, ScrollIntoViewMovesTheEnclosingScrollable)
{
    Trees t;
    // The target at 600..620 must come inside the view 100..200.
    t.run_all(kit::core::operation::scroll_into_view(kit::core::Id("deep"), { 0, 1 }));
    // The smallest move that is enough: the bottom edges meet at 620 - 200 = 420, and the field
    // then shows at 180..200.
    EXPECT_FLOAT_EQ(t.scroller.y, 420);
    // Once visible nothing moves.
    t.scroll_offset = t.scroller.y;
    t.run_all(kit::core::operation::scroll_into_view(kit::core::Id("deep"), { 0, 1 }));
    EXPECT_FLOAT_EQ(t.scroller.y, 420);
    // A field outside every scrollable scrolls nothing.
    t.run_all(kit::core::operation::scroll_into_view(kit::core::Id("a"), { 0, 1 }));
    EXPECT_FLOAT_EQ(t.scroller.y, 420);
}
