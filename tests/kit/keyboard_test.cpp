/*
 * Checks how the values of a Qt key event become the toolkit's own key press. Each row of the
 * first test goes through one translate call, and the logical key, the modified key, the physical
 * position and the typed text are compared separately. The second test covers the modifier mapping
 * on its own. No event object or window is needed, because the functions take plain values.
 */
#include "kit/keyboard.hpp"

#include <gtest/gtest.h>

using kit::core::keyboard::Code;
using kit::core::keyboard::Key;
using kit::core::keyboard::Named;

namespace {

// XKB keycodes are evdev codes + 8.
constexpr std::uint32_t xkb(std::uint32_t evdev)
{
    // The A key is evdev 30, so the tables pass 38 as its scan code.
    return evdev + 8;
}

}

TEST(KitKeyboard, TranslatesQtKeysIntoLogicalModifiedAndPhysicalKeys)
{
    struct Case {
        char const* name;
        int qt_key;
        QString text;
        // Zero stands for an unknown position; the key is then taken from the symbol and physical
        // is Unknown.
        std::uint32_t scan;
        Qt::KeyboardModifiers modifiers;
        Key key;
        Key modified;
        Code physical;
        // Empty when the press types nothing, as with Ctrl+A, whose text from Qt is the control
        // character 1, or Enter with "\r".
        std::optional<std::string> text_out;
    };
    // The unmodified key comes from the position where one is known. Position 13 gives "="
    // although Qt reports Plus, and the Cyrillic letter at position 46 gives "c", so shortcuts
    // keep working on other layouts. The modified key keeps what the layout and Shift produce: "+"
    // and the Cyrillic letter.
    std::vector<Case> const cases = {
        { "plain letter", Qt::Key_A, "a", xkb(30), Qt::NoModifier, Key::of("a"), Key::of("a"), Code::KeyA, "a" },
        { "shifted letter keeps the unmodified key", Qt::Key_A, "A", xkb(30), Qt::ShiftModifier, Key::of("a"), Key::of("A"), Code::KeyA, "A" },
        { "ctrl letter types nothing", Qt::Key_A, QString(QChar(1)), xkb(30), Qt::ControlModifier, Key::of("a"), Key::of("a"), Code::KeyA, std::nullopt },
        { "shift and equals gives plus as the modified key", Qt::Key_Plus, "", xkb(13), Qt::ControlModifier | Qt::ShiftModifier, Key::of("="), Key::of("+"), Code::Equal, std::nullopt },
        { "a cyrillic letter sits on a latin position", 0x441, QString(QChar(0x441)), xkb(46), Qt::ControlModifier, Key::of("c"), Key::of("\u0441"), Code::KeyC, "\u0441" },
        { "without a position the symbol stands in", Qt::Key_Slash, "/", 0, Qt::NoModifier, Key::of("/"), Key::of("/"), Code::Unknown, "/" },
        { "enter is named", Qt::Key_Return, "\r", xkb(28), Qt::NoModifier, Key::of(Named::Enter), Key::of(Named::Enter), Code::Unknown, std::nullopt },
        { "function keys count up", Qt::Key_F5, "", xkb(63), Qt::NoModifier, Key::of(kit::core::keyboard::function_key(5)), Key::of(kit::core::keyboard::function_key(5)), Code::Unknown, std::nullopt },
        { "f25 and up are other keys", Qt::Key_F25, "", 0, Qt::NoModifier, Key::of(Named::Other), Key::of(Named::Other), Code::Unknown, std::nullopt },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto const press = kit::keys::translate(c.qt_key, c.text, c.scan, 0, c.modifiers, false);
        EXPECT_EQ(press.key, c.key);
        EXPECT_EQ(press.modified_key, c.modified);
        EXPECT_EQ(press.physical, c.physical);
        EXPECT_EQ(press.text, c.text_out);
    }
}

TEST(KitKeyboard, ModifiersMapLogoToMeta)
{
    // Qt's Meta must come out as logo alone: neither control nor command may be set by it.
    auto const m = kit::keys::modifiers_from_qt(Qt::MetaModifier | Qt::ShiftModifier);
    EXPECT_TRUE(m.logo());
    EXPECT_TRUE(m.shift());
    EXPECT_FALSE(m.control());
    EXPECT_FALSE(m.command());
}
