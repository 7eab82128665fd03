/*
 * Builds small widget trees, lays each out within a window size and compares the whole resulting
 * node tree with an expected one. Both trees are turned into text by a pair of describe overloads,
 * so one comparison covers every position and size and a failure prints both trees in full.
 * Positions are relative to the parent node, not to the window. A last test checks that a size
 * computed in floats passes through layout unchanged.
 */
#include "kit/widget/container.hpp"
#include "kit/widget/flex.hpp"
#include "kit/widget/pin.hpp"
#include "kit/widget/space.hpp"
#include "kit/widget/stack.hpp"
#include "kit/widget/wrapping_row.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <functional>

using kit::Fill;
using kit::Shrink;

namespace {

// A nested mirror of a layout node: bounds relative to the parent, then the children in layout
// order.
struct Expected {
    kit::core::Rectangle bounds;
    std::vector<Expected> children;
};

// Leaves out the child list for a leaf, which keeps the nested tables below readable.
Expected node(float x, float y, float w, float h, std::vector<Expected> children = {})
{
    return { { x, y, w, h }, std::move(children) };
}

// Walks depth first, so a parent of 20x30 with one child reads "(0 0 20x30 (0 0 10x30))". fmt
// prints a float with the fewest digits that identify it, so equal text means equal values and no
// tolerance is applied.
std::string describe(kit::layout::Node const& n)
{
    std::string out = fmt::format("({} {} {}x{}", n.position.x, n.position.y, n.size.width, n.size.height);
    for (auto const& c : n.children)
        out += " " + describe(c);
    return out + ")";
}

// Must print in exactly the same format as the overload for nodes, or every case fails.
std::string describe(Expected const& e)
{
    std::string out = fmt::format("({} {} {}x{}", e.bounds.x, e.bounds.y, e.bounds.width, e.bounds.height);
    for (auto const& c : e.children)
        out += " " + describe(c);
    return out + ")";
}

// A leaf of fixed size that stands in for real content.
kit::widget::Space box(float w, float h)
{
    return kit::widget::space(kit::Length(w), kit::Length(h));
}

struct Case {
    char const* name;
    // A function instead of a finished element, so that each case builds its tree inside the loop.
    std::function<kit::Element()> view;
    kit::core::Size window;
    Expected expected;
};

}

TEST(KitLayout, NodesFollowTheLengths)
{
    // Fill shares what fixed children leave: 300 - 60 = 240, split 1 to 2, gives 80 and 160.
    // Padding(2, 3) is 2 above and below, 3 at the sides, so the column is 30 + 6 = 36 wide and 10
    // + 5 + 10 + 4 = 29 high. In the wrapping row two items take 84 and a third would need 128 of
    // 100, so it starts a line at 12 + 4 = 16. The long title gets 100 - 16 - 10 - 2 * 4 = 66.
    std::vector<Case> const cases = {
        { "fixed, fill and a portion of two share a row after the fixed child",
            [] { return kit::widget::row(box(60, 10), kit::widget::space(Fill, kit::Length(10)), kit::widget::space(kit::fill_portion(2), kit::Length(10))).width(Fill); },
            { 300, 100 }, node(0, 0, 300, 10, { node(0, 0, 60, 10), node(60, 0, 80, 10), node(140, 0, 160, 10) }) },
        { "spacing and padding in a column",
            [] { return kit::widget::column(box(20, 10), box(30, 10)).spacing(5).padding(kit::core::Padding(2, 3)); },
            { 300, 100 }, node(0, 0, 36, 29, { node(3, 2, 20, 10), node(3, 17, 30, 10) }) },
        { "a fill child in a shrinking row takes its minimum",
            [] { return kit::widget::row(box(40, 10), kit::widget::space(Fill, kit::Length(10))); },
            { 300, 100 }, node(0, 0, 40, 10, { node(0, 0, 40, 10), node(40, 0, 0, 10) }) },
        { "items centred across a row",
            [] { return kit::widget::row(box(10, 30), box(10, 10)).align_y(kit::Alignment::Center); },
            { 300, 100 }, node(0, 0, 20, 30, { node(0, 0, 10, 30), node(10, 10, 10, 10) }) },
        { "a container with a maximum width is centred in its parent",
            [] { return kit::widget::container(kit::widget::container(box(10, 10)).width(Fill).max_width(100)).center_x(); },
            { 300, 50 }, node(0, 0, 300, 10, { node(100, 0, 100, 10, { node(0, 0, 10, 10) }) }) },
        { "container padding and end alignment",
            [] { return kit::widget::container(box(10, 10)).width(kit::Length(50)).height(kit::Length(40)).padding(5).align_x(kit::Alignment::End).align_y(kit::Alignment::Center); },
            { 300, 100 }, node(0, 0, 50, 40, { node(35, 15, 10, 10) }) },
        { "fractional sizes stay fractional",
            [] { return kit::widget::column(box(10, 24.9f), box(10, 24.9f)); },
            { 300, 100 }, node(0, 0, 10, 49.8f, { node(0, 0, 10, 24.9f), node(0, 24.9f, 10, 24.9f) }) },
        { "stack layers fill the first layer's size",
            [] { return kit::widget::stack(box(80, 40), kit::widget::space(Fill, Fill)); },
            { 300, 100 }, node(0, 0, 80, 40, { node(0, 0, 80, 40), node(0, 0, 80, 40) }) },
        { "a pin places its child at a fractional point",
            [] { return kit::widget::pin(box(20, 10)).position({ 12.5f, 24.9f }); },
            { 300, 100 }, node(0, 0, 300, 100, { node(12.5f, 24.9f, 20, 10) }) },
        { "a wrapping row flows onto a second line with 4 between items and lines",
            [] { return kit::widget::WrappingRow().push(box(40, 10)).push(box(40, 12)).push(box(40, 10)); },
            { 100, 100 }, node(0, 0, 100, 26, { node(0, 0, 40, 10), node(44, 0, 40, 12), node(0, 16, 40, 10) }) },
        { "an equal-share cell keeps its width when empty",
            [] { return kit::widget::row(kit::widget::container(box(0, 0)).width(Fill), kit::widget::container(box(50, 10)).width(Fill)).width(Fill); },
            { 200, 100 }, node(0, 0, 200, 10, { node(0, 0, 100, 0, { node(0, 0, 0, 0) }), node(100, 0, 100, 10, { node(0, 0, 50, 10) }) }) },
        // An indent guide beside a row's content: the guide keeps its width, the
        // content fills the rest instead of pushing past the row's end.
        { "a fixed child that fills across keeps its width from a fill child beside it",
            [] { return kit::widget::row(kit::widget::space(kit::Length(16), Fill), kit::widget::container(box(50, 10)).width(Fill)).width(Fill); },
            { 200, 100 }, node(0, 0, 200, 10, { node(0, 0, 16, 10), node(16, 0, 184, 10, { node(0, 0, 50, 10) }) }) },
        // A title too long for its tab before the tab's fixed mark: the title gives way.
        { "a child that shrinks to its content leaves room for the fixed ones after it",
            [] { return kit::widget::row(kit::widget::container(box(150, 10)), box(16, 16), box(10, 10)).spacing(4); },
            { 100, 100 }, node(0, 0, 100, 16, { node(0, 0, 66, 10, { node(0, 0, 66, 10) }), node(70, 0, 16, 16), node(90, 0, 10, 10) }) },
        // A builder given back to its own variable keeps what it held.
        { "a row pushed onto in a loop keeps its items",
            [] {
                // The row is assigned from a chain that started with itself. Were the items lost
                // in that assignment, the node would have no children; kept, they give 10 + 5 + 10
                // = 25 wide with the second at 15.
                auto r = kit::widget::Row();
                for (int i = 0; i < 2; ++i)
                    r = std::move(r).push(box(10, 10)).spacing(5);
                return r;
            },
            { 100, 100 }, node(0, 0, 25, 10, { node(0, 0, 10, 10), node(15, 0, 10, 10) }) },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        kit::Element root = c.view();
        // The state tree is made from the same root that is laid out below, and layout takes both,
        // so the two must match.
        kit::Tree tree = kit::Tree::of(root);
        // The minimum is zero and the maximum is the window, which lets a shrinking root come out
        // smaller than the window, such as 36x29 in 300x100.
        auto const n = root.widget().layout(tree, kit::Limits({}, c.window));
        EXPECT_EQ(describe(n), describe(c.expected));
    }
}

// Guards against a size being widened or rounded on its way through layout, since text heights are
// products of this kind.
TEST(KitLayout, ProductsComeOutInSinglePrecision)
{
    float const size = 14;
    float const factor = 1.4f;
    // A single child without spacing or padding, so the column's height is the box's height and
    // nothing else.
    kit::Element root = kit::widget::column(box(10, size * factor));
    kit::Tree tree = kit::Tree::of(root);
    auto const n = root.widget().layout(tree, kit::Limits({}, { 100, 100 }));
    // Compared exactly on purpose. In double precision 14 * 1.4f is about 19.5999997; rounded to
    // float it becomes about 19.6000004, which is the same float as 19.6f.
    EXPECT_EQ(n.size.height, 19.6f);
}
