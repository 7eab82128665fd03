/*
 * Checks a wrapper that turns a Backspace press into a message of the caller's choice while its
 * text input has focus. Each test sends the key through the simulator and tells the outcomes apart
 * by message type: Erased from the wrapper, a string from the input's own edit.
 */
#include "ui/backspace.hpp"

#include "kit/gui.hpp"
#include "kit/simulator.hpp"
#include "kit/widget/text_input.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

// Empty, since the tests look only at its type.
struct Erased {
};

// Fills both key fields alike, as for a press without modifiers.
kit::keyboard::KeyPressed backspace()
{
    kit::keyboard::KeyPressed k;
    k.key = kit::keyboard::Key::of(kit::keyboard::Named::Backspace);
    k.modified_key = k.key;
    return k;
}

// A card's field with text in it; the input's edits come back as the new text.
struct BackspaceTest : test::Gui {
    bool enabled { true };
    std::string value { "ab" };
    kit::Simulator sim { [this] {
                            return kit::Element(ui::Backspace(kit::widget::text_input("", value).width(200).on_input([](std::string s) {
                                return kit::AnyMessage(std::move(s));
                            }),
                                Erased {}, enabled));
                        },
        { 300, 40 }, kit::Theme("Test", { kit::Color { 0, 0, 0, 1 }, kit::Color { 1, 1, 1, 1 } }) };

    // Clicks right of the short text, which puts the caret after "ab", then discards the click's
    // messages so that only the key's remain.
    void focus()
    {
        sim.click({ 100, 10 });
        sim.take_messages();
    }
};

TEST_F(BackspaceTest, FocusedInputGivesTheMessageInsteadOfTheKey)
{
    focus();
    EXPECT_EQ(sim.key(backspace()), kit::Status::Captured);
    auto messages = sim.take_messages();
    // Exactly one: the input must not report an edit as well.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].type(), typeid(Erased));
}

TEST_F(BackspaceTest, DisabledOrUnfocusedLetsTheInputHaveIt)
{
    // Unfocused: nothing happens to the key, as without the wrapper.
    EXPECT_EQ(sim.key(backspace()), kit::Status::Ignored);
    EXPECT_TRUE(sim.take_messages().empty());
    // Disabled: the focused input erases as usual.
    enabled = false;
    focus();
    sim.key(backspace());
    auto messages = sim.take_messages();
    ASSERT_EQ(messages.size(), 1u);
    ASSERT_EQ(messages[0].type(), typeid(std::string));
    EXPECT_EQ(kit::take_message<std::string>(std::move(messages[0])), "a");
}

}
