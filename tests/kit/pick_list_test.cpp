/*
 * Drives a pick list through a simulated window and checks when its menu opens, where it lies,
 * what it publishes and which events it keeps. The tests send pointer and key events to
 * kit::Simulator, then read the status, the published messages and the menu's bounds. menu_of
 * finds those bounds by running an operation over the interface, so an empty result stands for a
 * closed menu. The view functions return the same selection on each call, so a published pick does
 * not change what is selected afterwards.
 */
#include "gui.hpp"
#include "probe.hpp"
#include "text_keys.hpp"

#include "kit/core/operation.hpp"
#include "kit/simulator.hpp"
#include "kit/widget/flex.hpp"
#include "kit/widget/pick_list.hpp"
#include "kit/widget/space.hpp"

#include <gtest/gtest.h>

#include <string>

using kit::core::Rectangle;
using kit::core::mouse::Button;

namespace {

kit::Theme test_theme()
{
    return kit::Theme("Test", { kit::Color::from_rgb8(0x202020), kit::Color::from_rgb8(0xeeeeee), kit::Color::from_rgb8(0x3366ff),
                                  kit::Color::from_rgb8(0x22aa22), kit::Color::from_rgb8(0xffaa00), kit::Color::from_rgb8(0xdd2222) });
}

constexpr kit::core::Size WINDOW { 400, 300 };
// 13 × 1.3 of text and 6 above and below.
constexpr float FIELD_HEIGHT = 13 * 1.3f + 12;

struct Note {
    // Empty for the entry shown as "All Notes". A Note without a path is still a selection, unlike
    // an empty std::optional<Note>, which selects nothing.
    std::optional<std::string> path;
    bool operator==(Note const&) const = default;
};

kit::Element notes_picker(std::optional<Note> const& selected)
{
    // The order matters: the tests work out click positions and key steps from an entry's index.
    std::vector<Note> options = { { std::nullopt }, { "ideas.md" }, { "plans.md" } };
    // The first function gives the label and the second the published message. They differ only
    // for the entry without a path: "All Notes" against "all".
    return kit::widget::pick_list(
        options, selected, [](Note const& n) { return n.path ? *n.path : std::string("All Notes"); },
        [](Note const& n) { return n.path.value_or("all"); })
        .width(kit::Length(160))
        .text_size(13)
        .line_height(text::LineHeight::relative(1.3f))
        .padding({ 6, 10, 6, 10 });
}

// The picker above a 400 × 200 area that reports its presses.
kit::Element view(std::optional<Note> const& selected, bool at_bottom = false)
{
    test::Probe below("below");
    below.extent = { 400, 200 };
    below.on_press = std::string("below");
    // The filling space pushes the picker to the window's bottom edge, and the probe is left out.
    if (at_bottom)
        return kit::widget::column(kit::widget::space(kit::Length(10), kit::Fill), notes_picker(selected)).height(kit::Fill);
    return kit::widget::column(notes_picker(selected), std::move(below));
}

// The open menu's list, if any.
struct FindMenu final : kit::core::Operation {
    // A later scrollable would overwrite an earlier one, so this relies on the menu's list being
    // the only one in the view.
    std::optional<Rectangle> list;
    void scrollable(std::optional<kit::core::Id> const&, Rectangle bounds, Rectangle, kit::core::Vector, kit::core::ScrollableTarget&) override
    {
        list = bounds;
    }
};

std::optional<Rectangle> menu_of(kit::Simulator& sim)
{
    // A fresh operation for each call, so bounds found earlier can't pass for an open menu.
    FindMenu find;
    sim.operate(find);
    return find.list;
}

struct KitPickList : test::Gui { };

}

TEST_F(KitPickList, PickingAnEntryPublishesItsValueAndCloses)
{
    kit::Simulator sim([] { return view(Note { std::nullopt }); }, WINDOW, test_theme());
    sim.move_to({ 20, 10 });
    EXPECT_EQ(sim.press(Button::Left), kit::core::Status::Captured);
    sim.release(Button::Left);
    auto const menu = menu_of(sim);
    ASSERT_TRUE(menu);
    // Below the field, as wide as it.
    EXPECT_FLOAT_EQ(menu->y, FIELD_HEIGHT + 1);
    // The field's 160 less 2, just as the list starts 1 below the field: 28.9 + 1 = 29.9.
    EXPECT_FLOAT_EQ(menu->width, 158);
    // The second entry, one field height further down.
    sim.click({ 20, FIELD_HEIGHT + 1 + FIELD_HEIGHT + FIELD_HEIGHT / 2 });
    EXPECT_EQ(sim.take<std::string>(), std::vector<std::string> { "ideas.md" });
    EXPECT_EQ(menu_of(sim), std::nullopt);
}

TEST_F(KitPickList, APressOutsideClosesTheMenuAndGoesOnBelow)
{
    kit::Simulator sim([] { return view(Note { "plans.md" }); }, WINDOW, test_theme());
    sim.click({ 20, 10 });
    ASSERT_TRUE(menu_of(sim));
    sim.move_to({ 300, 150 });
    // Neither the closing menu nor the probe captures the press, so it ends up ignored although
    // both reacted to it.
    EXPECT_EQ(sim.press(Button::Left), kit::core::Status::Ignored);
    EXPECT_EQ(sim.take<std::string>(), std::vector<std::string> { "below" });
    EXPECT_EQ(menu_of(sim), std::nullopt);
}

TEST_F(KitPickList, APressOnTheFieldClosesAnOpenMenu)
{
    kit::Simulator sim([] { return view(std::nullopt); }, WINDOW, test_theme());
    sim.click({ 20, 10 });
    ASSERT_TRUE(menu_of(sim));
    sim.click({ 20, 10 });
    EXPECT_EQ(menu_of(sim), std::nullopt);
    EXPECT_TRUE(sim.take_messages().empty());
}

TEST_F(KitPickList, NearTheBottomTheMenuOpensUpwards)
{
    kit::Simulator sim([] { return view(std::nullopt, true); }, WINDOW, test_theme());
    sim.click({ 20, WINDOW.height - 10 });
    auto const menu = menu_of(sim);
    ASSERT_TRUE(menu);
    // The field's top is at 300 - 28.9 = 271.1, and the menu has to end 1 above that.
    EXPECT_FLOAT_EQ(menu->y + menu->height + 1, WINDOW.height - FIELD_HEIGHT);
}

TEST_F(KitPickList, WithoutASelectionMessageItNeverOpens)
{
    kit::Simulator sim([] { return kit::Element(kit::widget::PickList({ "a", "b" }, 0)); }, WINDOW, test_theme());
    sim.move_to({ 5, 5 });
    EXPECT_EQ(sim.press(Button::Left), kit::core::Status::Ignored);
    EXPECT_EQ(menu_of(sim), std::nullopt);
}

TEST_F(KitPickList, TheOpenMenuStaysUnderThePointerAndAnswersTheKeys)
{
    using kit::core::keyboard::Named;
    kit::Simulator sim([] { return view(Note { std::nullopt }); }, WINDOW, test_theme());
    sim.click({ 20, 10 });
    // The pointer goes down from the field into the list, over each entry.
    for (float y = 12; y < FIELD_HEIGHT * 4; y += 4)
        sim.move_to({ 20, y });
    // The moves ran from y 12 to 112, through the field and all three entries, which span 29.9 to
    // 116.6.
    ASSERT_TRUE(menu_of(sim));
    sim.click({ 20, FIELD_HEIGHT + 1 + FIELD_HEIGHT * 2 + FIELD_HEIGHT / 2 });
    EXPECT_EQ(sim.take<std::string>(), std::vector<std::string> { "plans.md" });

    // From the chosen entry Down goes as far as the last and stops there; Up goes back one.
    sim.click({ 20, 10 });
    // The view still selects the first entry, so the keys go 0, 1, 2, 2, 1. Were Down to wrap
    // around, they would end on "plans.md" instead.
    EXPECT_EQ(sim.key(test::named(Named::ArrowDown)), kit::core::Status::Captured);
    sim.key(test::named(Named::ArrowDown));
    sim.key(test::named(Named::ArrowDown));
    sim.key(test::named(Named::ArrowUp));
    EXPECT_EQ(sim.key(test::named(Named::Enter)), kit::core::Status::Captured);
    EXPECT_EQ(sim.take<std::string>(), std::vector<std::string> { "ideas.md" });
    EXPECT_EQ(menu_of(sim), std::nullopt);

    sim.click({ 20, 10 });
    EXPECT_EQ(sim.key(test::named(Named::Escape)), kit::core::Status::Captured);
    EXPECT_EQ(menu_of(sim), std::nullopt);
    EXPECT_TRUE(sim.take_messages().empty());
    EXPECT_EQ(sim.key(test::named(Named::ArrowDown)), kit::core::Status::Ignored) << "a closed menu takes no key";
}
