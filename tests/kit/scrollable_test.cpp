#include "probe.hpp"

#include "kit/core/operation.hpp"
#include "kit/simulator.hpp"
#include "kit/widget/flex.hpp"
#include "kit/widget/lazy_column.hpp"
#include "kit/widget/scrollable.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <string>

using kit::core::Id;
using kit::core::mouse::Button;
using kit::core::mouse::ScrollDelta;
using kit::core::mouse::ScrollUnit;
using kit::core::mouse::WheelScrolled;

namespace {

kit::Theme test_theme()
{
    return kit::Theme("Test", { kit::Color::from_rgb8(0x202020), kit::Color::from_rgb8(0xeeeeee), kit::Color::from_rgb8(0x3366ff),
                                  kit::Color::from_rgb8(0x22aa22), kit::Color::from_rgb8(0xffaa00), kit::Color::from_rgb8(0xdd2222) });
}

constexpr kit::core::Size WINDOW { 200, 300 };
constexpr int ROWS = 20;
constexpr float ROW_HEIGHT = 50;
// 1000 of content in 300 of window.
constexpr float MAX_OFFSET = ROWS * ROW_HEIGHT - WINDOW.height;

// Twenty rows of 50, each sending its name when pressed and reporting itself under it.
kit::Element rows(int count = ROWS)
{
    std::vector<kit::Element> items;
    for (int i = 0; i < count; ++i) {
        test::Probe p("row " + std::to_string(i));
        p.extent = { WINDOW.width, ROW_HEIGHT };
        p.on_press = std::string(p.label);
        p.id = Id(p.label);
        items.emplace_back(std::move(p));
    }
    return kit::widget::Column(std::move(items));
}

kit::Element list(std::string id = "list", int count = ROWS)
{
    return kit::widget::scrollable(rows(count)).id(Id(std::move(id)));
}

// What the scrollables report to an operation.
struct Offsets final : kit::core::Operation {
    std::vector<float> offsets;
    void scrollable(std::optional<Id> const&, kit::core::Rectangle, kit::core::Rectangle, kit::core::Vector translation,
        kit::core::ScrollableTarget&) override
    {
        offsets.push_back(translation.y);
    }
};

float offset_of(kit::Simulator& sim)
{
    Offsets seen;
    sim.operate(seen);
    EXPECT_EQ(seen.offsets.size(), 1u);
    return seen.offsets.empty() ? -1 : seen.offsets.front();
}

test::ProbeState const& row(kit::Simulator& sim, std::size_t i)
{
    return sim.tree().children.at(0).children.at(i).state_as<test::ProbeState>();
}

WheelScrolled wheel(ScrollUnit unit, float y)
{
    return { ScrollDelta { unit, 0, y } };
}

}

TEST(KitScrollable, WheelScrollsWithinTheContent)
{
    struct Case {
        char const* name;
        std::vector<WheelScrolled> turns;
        float expected;
    };
    std::vector<Case> const cases = {
        { "two lines towards the user", { wheel(ScrollUnit::Lines, -2) }, 120 },
        { "pixels as given", { wheel(ScrollUnit::Pixels, -35) }, 35 },
        { "away from the user at the top stays", { wheel(ScrollUnit::Lines, 1) }, 0 },
        { "far down stops at the end", { wheel(ScrollUnit::Lines, -100) }, MAX_OFFSET },
        { "down and back up", { wheel(ScrollUnit::Lines, -3), wheel(ScrollUnit::Lines, 1) }, 120 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        kit::Simulator sim([] { return list(); }, WINDOW, test_theme());
        sim.move_to({ 50, 50 });
        for (auto const& t : c.turns)
            EXPECT_EQ(sim.event(t), kit::core::Status::Captured);
        EXPECT_FLOAT_EQ(offset_of(sim), c.expected);
    }
}

TEST(KitScrollable, OffsetSurvivesRebuildsAndTheContentSeesItsViewport)
{
    // Every simulated event builds the view afresh from the function.
    kit::Simulator sim([] { return list(); }, WINDOW, test_theme());
    sim.move_to({ 50, 10 });
    sim.event(wheel(ScrollUnit::Lines, -2));
    sim.move_to({ 60, 10 });
    sim.move_to({ 50, 10 });
    EXPECT_FLOAT_EQ(offset_of(sim), 120);
    // The press at window y 10 lands on content y 130: the third row.
    sim.press(Button::Left);
    EXPECT_EQ(sim.take<std::string>(), std::vector<std::string> { "row 2" });
    EXPECT_EQ(row(sim, 2).last_viewport, (kit::core::Rectangle { 0, 120, 200, 300 }));
}

TEST(KitScrollable, AnotherIdStartsAtTheTop)
{
    std::string id = "first";
    kit::Simulator sim([&] { return list(id); }, WINDOW, test_theme());
    sim.move_to({ 50, 50 });
    sim.event(wheel(ScrollUnit::Lines, -2));
    EXPECT_FLOAT_EQ(offset_of(sim), 120);
    id = "second";
    EXPECT_FLOAT_EQ(offset_of(sim), 0);
}

TEST(KitScrollable, ContentOutsideTheVisiblePartGetsNoPointer)
{
    // The list below a 100 high header: the pointer over the header must not reach the
    // rows scrolled away above the list.
    kit::Simulator sim(
        [] {
            test::Probe header("header");
            header.extent = { WINDOW.width, 100 };
            return kit::widget::column(std::move(header), list()).height(kit::Fill);
        },
        WINDOW, test_theme());
    auto const& first_row = [&]() -> test::ProbeState const& { return sim.tree().children.at(1).children.at(0).children.at(0).state_as<test::ProbeState>(); };
    sim.move_to({ 50, 150 });
    sim.event(wheel(ScrollUnit::Pixels, -50));
    sim.move_to({ 50, 50 });
    EXPECT_FALSE(first_row().last_cursor_available);
    // A press inside keeps the pointer for the content until the release.
    sim.move_to({ 50, 150 });
    sim.press(Button::Left);
    sim.take_messages();
    sim.move_to({ 50, 50 });
    EXPECT_TRUE(first_row().last_cursor_available);
    sim.release(Button::Left);
    sim.move_to({ 50, 60 });
    EXPECT_FALSE(first_row().last_cursor_available);
}

TEST(KitScrollable, DraggingTheScrollerMovesTheContent)
{
    kit::Simulator sim([] { return list(); }, WINDOW, test_theme());
    // The scroller is 300 × 300 / 1000 = 90 high on a 300 high rail at the right edge.
    sim.move_to({ 195, 10 });
    EXPECT_EQ(sim.interaction(), kit::Interaction::ScrollBar);
    EXPECT_EQ(sim.press(Button::Left), kit::core::Status::Captured);
    EXPECT_TRUE(sim.take_messages().empty());
    // Held 10 below its top, moved so the top is at 105 of 210: half way.
    EXPECT_EQ(sim.move_to({ 100, 115 }), kit::core::Status::Captured);
    EXPECT_FLOAT_EQ(offset_of(sim), MAX_OFFSET / 2);
    EXPECT_EQ(sim.release(Button::Left), kit::core::Status::Captured);
    // A press on the rail below the scroller brings its middle there.
    sim.move_to({ 195, 255 });
    sim.press(Button::Left);
    sim.release(Button::Left);
    EXPECT_FLOAT_EQ(offset_of(sim), MAX_OFFSET);
}

TEST(KitScrollable, AHeldScrollerLetsGoWhenTheContentComesToFit)
{
    int count = ROWS;
    kit::Simulator sim([&] { return list("list", count); }, WINDOW, test_theme());
    sim.move_to({ 195, 10 });
    sim.press(Button::Left);
    count = 2;
    sim.move_to({ 100, 20 });
    EXPECT_TRUE(row(sim, 0).last_cursor_available);
    EXPECT_EQ(sim.interaction(), kit::Interaction::None);
}

TEST(KitScrollable, OperationsScrollTheScrollableWithTheirId)
{
    struct Case {
        char const* name;
        std::function<std::vector<std::unique_ptr<kit::core::Operation>>()> ops;
        float expected;
    };
    auto one = [](std::unique_ptr<kit::core::Operation> op) {
        std::vector<std::unique_ptr<kit::core::Operation>> v;
        v.push_back(std::move(op));
        return v;
    };
    using namespace kit::core::operation;
    std::vector<Case> const cases = {
        { "scroll to", [&] { return one(scroll_to(Id("list"), 500)); }, 500 },
        { "scroll to past the end", [&] { return one(scroll_to(Id("list"), 5000)); }, MAX_OFFSET },
        { "scroll to another id", [&] { return one(scroll_to(Id("other"), 500)); }, 0 },
        { "scroll by, relative",
            [&] {
                auto v = one(scroll_to(Id("list"), 500));
                v.push_back(scroll_by(Id("list"), 0, -120));
                return v;
            },
            380 },
        // Row 10 lies at 500..550: its bottom comes to the bottom of the view.
        { "a target below the view", [&] { return one(scroll_into_view(Id("row 10"), {})); }, 250 },
        // Only its lower half must show.
        { "a band of a target", [&] { return one(scroll_into_view(Id("row 10"), { 0.5f, 1 })); }, 250 },
        { "a target above the view",
            [&] {
                auto v = one(scroll_to(Id("list"), 600));
                v.push_back(scroll_into_view(Id("row 3"), {}));
                return v;
            },
            150 },
        { "a visible target moves nothing", [&] { return one(scroll_into_view(Id("row 1"), {})); }, 0 },
        // Row 12 lies at 600..650, at the top of the view, under what floats there.
        { "a target under the room kept at the top",
            [&] {
                auto v = one(scroll_to(Id("list"), 600));
                v.push_back(scroll_into_view(Id("row 12"), { 0, 1, 60 }));
                return v;
            },
            540 },
        { "a target above the view and the room kept at the top",
            [&] {
                auto v = one(scroll_to(Id("list"), 600));
                v.push_back(scroll_into_view(Id("row 3"), { 0, 1, 60 }));
                return v;
            },
            90 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        kit::Simulator sim([] { return list(); }, WINDOW, test_theme());
        for (auto& op : c.ops())
            sim.operate(*op);
        EXPECT_FLOAT_EQ(offset_of(sim), c.expected);
    }
}

TEST(KitScrollable, ALazyColumnMakesOnlyTheRowsNearTheVisiblePart)
{
    constexpr std::size_t MANY = 1000;
    constexpr float HEAD = 100;
    std::set<std::size_t> made;
    auto probe = [](std::string label, float height) {
        test::Probe p(std::move(label));
        p.extent = { WINDOW.width, height };
        p.on_press = std::string(p.label);
        return kit::Element(std::move(p));
    };
    kit::Simulator sim(
        [&] {
            made.clear();
            kit::widget::LazyColumn lazy(probe("head", HEAD), std::vector<float>(MANY, ROW_HEIGHT), [&](std::size_t i) {
                made.insert(i);
                return probe("row " + std::to_string(i), ROW_HEIGHT);
            });
            return kit::widget::scrollable(std::move(lazy)).id(Id("lazy"));
        },
        WINDOW, test_theme());
    sim.move_to({ 50, 10 });
    EXPECT_EQ(made.size(), kit::widget::LazyColumn::BLOCK) << "the first block alone reaches below the window";
    sim.press(Button::Left);
    sim.release(Button::Left);
    EXPECT_EQ(sim.take<std::string>(), std::vector<std::string> { "head" });

    // Far down: the rows there are made, and the press reaches the one under the pointer.
    sim.event(wheel(ScrollUnit::Pixels, -(HEAD + 700 * ROW_HEIGHT)));
    sim.move_to({ 50, 10 });
    sim.press(Button::Left);
    EXPECT_EQ(sim.take<std::string>(), std::vector<std::string> { "row 700" });
    EXPECT_TRUE(made.contains(700));
    EXPECT_FALSE(made.contains(0));
    EXPECT_LE(made.size(), 3 * kit::widget::LazyColumn::BLOCK);
    // The blocks above and below stand in as one space each, not one per block.
    auto const& lazy = sim.tree().children.at(0);
    EXPECT_LE(lazy.children.size(), 1 + 3 + 2u) << "the head, the made blocks and a space on either side";

    // Outside a scroll area every row is made.
    kit::Simulator plain(
        [&] {
            made.clear();
            return kit::Element(kit::widget::LazyColumn(probe("head", HEAD), std::vector<float>(MANY, ROW_HEIGHT), [&](std::size_t i) {
                made.insert(i);
                return probe("row", ROW_HEIGHT);
            }));
        },
        WINDOW, test_theme());
    plain.move_to({ 50, 10 });
    EXPECT_EQ(made.size(), MANY);
}

namespace {

// Lazy content of rows guessed 40 high that come to 60 once they lie within a window's
// height of the window, as a long note's blocks do when they are shaped. It tells the
// scroll area how much the rows above the window grew and, when they did, remembers
// the row that was first in the window by the heights it had, and where it showed.
struct GrowingState {
    std::vector<float> heights = std::vector<float>(400, 40);
    struct Seen {
        std::size_t row;
        float at;
    };
    std::optional<Seen> grown_above;
};

struct GrowingRows final : kit::Widget {
    kit::Sizing size() const override { return { kit::Fill, kit::Shrink }; }
    kit::layout::Node layout(kit::Tree& tree, kit::Limits const& limits) const override
    {
        auto& s = tree.state_as<GrowingState>();
        auto const* window = kit::widget::scroll_window();
        float const top = window ? window->top : 0;
        float const height = window ? window->height : 0;
        if (window)
            window->lazy = true;
        float y = 0;
        std::size_t first = 0;
        while (first + 1 < s.heights.size() && y + s.heights[first] <= top)
            y += s.heights[first++];
        GrowingState::Seen const seen { first, y - top };
        float above = 0;
        y = 0;
        for (std::size_t row = 0; row < s.heights.size(); ++row) {
            float const grown = y + s.heights[row] >= top - height && y <= top + 2 * height ? 60 : s.heights[row];
            if (row < first)
                above += grown - s.heights[row];
            s.heights[row] = grown;
            y += grown;
        }
        if (window && above != 0) {
            window->shift += above;
            s.grown_above = seen;
        }
        return kit::layout::Node(kit::core::Size { limits.max().width, y });
    }
    void draw(kit::Tree const&, kit::Renderer&, kit::Theme const&, kit::Style const&, kit::Layout, kit::Cursor, kit::core::Rectangle const&) const override { }
    kit::Tag tag() const override { return kit::tag_of<GrowingState>(); }
    kit::State state() const override { return kit::State::make<GrowingState>(); }
};

float top_of(GrowingState const& s, std::size_t row)
{
    float y = 0;
    for (std::size_t i = 0; i < row; ++i)
        y += s.heights[i];
    return y;
}

}

TEST(KitScrollable, ContentGrowingAboveTheViewKeepsWhatShowsInPlace)
{
    struct Case {
        char const* name;
        std::function<void(kit::Simulator&)> scroll;
    };
    using namespace kit::core::operation;
    auto run = [](kit::Simulator& sim, std::unique_ptr<kit::core::Operation> op) { sim.operate(*op); };
    std::vector<Case> const cases = {
        { "up by a screen", [](kit::Simulator& sim) { sim.event(wheel(ScrollUnit::Pixels, WINDOW.height)); } },
        { "up by a line at a time",
            [](kit::Simulator& sim) {
                for (int line = 0; line < 8; ++line)
                    sim.event(wheel(ScrollUnit::Lines, 1));
            } },
        { "a press on the rail above the scroller",
            [](kit::Simulator& sim) {
                sim.move_to({ WINDOW.width - 5, 100 });
                sim.press(Button::Left);
            } },
        { "scrolled to a place above", [&](kit::Simulator& sim) { run(sim, scroll_to(Id("growing"), 3000)); } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        kit::Simulator sim([] { return kit::widget::scrollable(kit::Element(GrowingRows {})).id(Id("growing")); }, WINDOW, test_theme());
        // To the middle, where the rows around the view have grown.
        run(sim, scroll_to(Id("growing"), 10000));
        sim.move_to({ 50, 50 });
        auto& s = sim.tree().children.at(0).state_as<GrowingState>();
        s.grown_above.reset();
        c.scroll(sim);
        float const offset = offset_of(sim);
        ASSERT_TRUE(s.grown_above);
        EXPECT_FLOAT_EQ(top_of(s, s.grown_above->row) - offset, s.grown_above->at);
        EXPECT_LT(offset, 10000);
    }
}

TEST(KitScrollable, AHeldScrollerKeepsTheOffsetTheContentMovedItTo)
{
    kit::Simulator sim([] { return kit::widget::scrollable(kit::Element(GrowingRows {})).id(Id("growing")); }, WINDOW, test_theme());
    sim.move_to({ WINDOW.width - 5, 150 });
    sim.press(Button::Left);
    float const jumped = offset_of(sim);
    // The pointer has not moved: neither does the view, though the content grew above
    // it and below.
    sim.move_to({ WINDOW.width - 5, 150 });
    EXPECT_FLOAT_EQ(offset_of(sim), jumped);
    // A move goes on from there.
    sim.move_to({ WINDOW.width - 5, 151 });
    EXPECT_GT(offset_of(sim), jumped);
    EXPECT_LT(offset_of(sim), jumped + 100);
}
