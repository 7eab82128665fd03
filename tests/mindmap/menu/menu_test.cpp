// The shared menu and toolbar controls: what each publishes when pressed, which are
// disabled, and which carry a tooltip.

#include "../../kit/gui.hpp"
#include "keymap/keymap.hpp"
#include "kit/simulator.hpp"
#include "kit/widget/pin.hpp"
#include "kit/widget/tooltip.hpp"
#include "mindmap/editor/message.hpp"
#include "mindmap/menu/menu.hpp"
#include "theme/theme.hpp"

#include <gtest/gtest.h>

namespace {

using command::Command;
using command::Kind;

// A fixed two-colour theme to hand to the simulator and to choice_style. The colours asserted in
// the last test come from theme::current_palette(), not from the two given here.
kit::Theme test_theme()
{
    return kit::Theme("Test", { kit::Color { 0, 0, 0, 1 }, kit::Color { 1, 1, 1, 1 } });
}

// Payload for the controls under test. The tests count how many messages come out and do not read
// id, so the different numbers only tell the table rows apart.
struct Pressed {
    int id { 0 };
};

struct Menu : test::Gui {
    // Clicks the control placed at the top left and gives what it published.
    std::vector<kit::AnyMessage> click(std::function<kit::Element()> control)
    {
        // The control comes as a factory because the simulator's view is a function that builds
        // the element. Pinned at (10, 10), the control is hit by the click at (20, 20) only if it
        // reaches more than 10 units right and down.
        kit::Simulator sim([&] { return kit::Element(kit::widget::pin(control()).position({ 10, 10 })); }, { 300, 200 }, test_theme());
        sim.click({ 20, 20 });
        return sim.take_messages();
    }
    // Compares the exact type of the outermost widget, so a tooltip nested deeper inside the
    // element would not be found.
    static bool has_tooltip(kit::Element const& element) { return typeid(element.widget()) == typeid(kit::widget::Tooltip); }
};

TEST_F(Menu, ACommandItemRunsItsCommandAndShowsItsShortcutWhenItHasOne)
{
    // Guards the premise first: if Save lost its shortcut or ClearRecent gained one, the two
    // tooltip checks below would no longer tell the cases apart.
    ASSERT_FALSE(keymap::shortcut_text(Command::of(Kind::Save)).empty());
    ASSERT_TRUE(keymap::shortcut_text(Command::of(Kind::ClearRecent)).empty());
    EXPECT_TRUE(has_tooltip(mindmap::menu::command_item(Icon::Save, "Save", Command::of(Kind::Save))));
    EXPECT_FALSE(has_tooltip(mindmap::menu::command_item(Icon::Recent, "Clear Recent", Command::of(Kind::ClearRecent))));

    auto sent = click([] { return mindmap::menu::command_item(Icon::Save, "Save", Command::of(Kind::Save)); });
    ASSERT_EQ(sent.size(), 1u);
    auto message = kit::take_message<mindmap::editor::MapMessage>(std::move(sent[0]));
    // get_if gives null when the message holds another alternative, and the ASSERT then stops the
    // test before the pointer is read.
    auto const* command = std::get_if<mindmap::editor::MapMessage::Command>(&message.value);
    ASSERT_TRUE(command);
    EXPECT_EQ(command->command, Command::of(Kind::Save));
}

TEST_F(Menu, ControlsWithoutAMessageOrAlreadyChosenPublishNothing)
{
    struct Case {
        char const* name;
        std::function<kit::Element()> control;
        std::size_t published;
    };
    // The last two rows are given the same message and differ only in the selected flag: false
    // publishes 1, true publishes 0. Being selected is thus enough to silence an item that has a
    // message.
    Case const cases[] = {
        { "label", [] { return mindmap::menu::label("Fit", kit::AnyMessage(Pressed { 1 })); }, 1 },
        { "label without a message", [] { return mindmap::menu::label("Fit", std::nullopt); }, 0 },
        { "icon item", [] { return mindmap::menu::icon_item(Icon::Undo, "Undo", kit::AnyMessage(Pressed { 2 })); }, 1 },
        { "icon item without a message", [] { return mindmap::menu::icon_item(Icon::Undo, "Undo", std::nullopt); }, 0 },
        { "map item", [] { return mindmap::menu::map_item("+", "Zoom In", kit::AnyMessage(Pressed { 3 })); }, 1 },
        { "disabled map item", [] { return mindmap::menu::map_item("+", "Zoom In", std::nullopt); }, 0 },
        { "another node shape", [] { return mindmap::menu::map_item_drawn_icon(map_style::NodeShape::Pill, "Pill Nodes", false, kit::AnyMessage(Pressed { 4 })); }, 1 },
        { "the selected node shape", [] { return mindmap::menu::map_item_drawn_icon(map_style::NodeShape::Pill, "Pill Nodes", true, kit::AnyMessage(Pressed { 4 })); }, 0 },
    };
    for (auto const& c : cases)
        EXPECT_EQ(click(c.control).size(), c.published) << c.name;
    // A disabled map item keeps its tooltip.
    EXPECT_TRUE(has_tooltip(mindmap::menu::map_item("+", "Zoom In", std::nullopt)));
}

TEST_F(Menu, AChosenStyleKeepsTheSelectionLookWhenDisabled)
{
    // The chosen item is asked for as Disabled and must still get the selection background and the
    // normal text colour. The second style, Active but not chosen, shows that the background
    // follows the flag.
    auto const& palette = theme::current_palette();
    auto const chosen = mindmap::menu::choice_style(test_theme(), kit::widget::Button::Status::Disabled, true);
    EXPECT_EQ(chosen.background, palette[theme::ColorRole::Selection]);
    EXPECT_EQ(chosen.text_color, palette[theme::ColorRole::Text]);
    auto const other = mindmap::menu::choice_style(test_theme(), kit::widget::Button::Status::Active, false);
    EXPECT_NE(other.background, palette[theme::ColorRole::Selection]);
}

}
