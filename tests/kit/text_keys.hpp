#pragma once

// Key presses as the platform sends them, and a theme, for the text widgets' tests.

#include "kit/core/event.hpp"
#include "kit/theme.hpp"

#include <string>
#include <vector>

namespace test {

inline kit::Theme text_theme()
{
    return kit::Theme("Test", { kit::Color::from_rgb8(0x202020), kit::Color::from_rgb8(0xeeeeee), kit::Color::from_rgb8(0x3366ff),
                                  kit::Color::from_rgb8(0x22aa22), kit::Color::from_rgb8(0xffaa00), kit::Color::from_rgb8(0xdd2222) });
}

inline kit::core::keyboard::KeyPressed named(kit::core::keyboard::Named n, std::uint32_t modifiers = 0)
{
    kit::core::keyboard::KeyPressed k;
    k.key = kit::core::keyboard::Key::of(n);
    k.modified_key = k.key;
    k.modifiers.bits = modifiers;
    return k;
}

inline kit::core::keyboard::KeyPressed typed(std::string text)
{
    kit::core::keyboard::KeyPressed k;
    k.key = kit::core::keyboard::Key::of(text);
    k.modified_key = k.key;
    k.text = text;
    return k;
}

// Ctrl with a letter: the text is the control character the platform gives with it.
inline kit::core::keyboard::KeyPressed ctrl(char letter)
{
    kit::core::keyboard::KeyPressed k;
    k.key = kit::core::keyboard::Key::of(std::string(1, letter));
    k.modified_key = k.key;
    k.modifiers.bits = kit::core::keyboard::Modifiers::CTRL;
    k.text = std::string(1, char(letter - 'a' + 1));
    return k;
}

// The two sets of clipboard keys, which every text widget takes the same way.
struct ClipboardKeys {
    char const* name;
    kit::core::keyboard::KeyPressed cut, copy, paste;
};

inline std::vector<ClipboardKeys> clipboard_key_sets()
{
    using kit::core::keyboard::Modifiers;
    using kit::core::keyboard::Named;
    return {
        { "Ctrl+X, Ctrl+C, Ctrl+V", ctrl('x'), ctrl('c'), ctrl('v') },
        { "Shift+Delete, Ctrl+Insert, Shift+Insert", named(Named::Delete, Modifiers::SHIFT), named(Named::Insert, Modifiers::CTRL),
            named(Named::Insert, Modifiers::SHIFT) },
    };
}

// Lines that end right to left or left to right, for where the caret stands at the end.
struct LineEnd {
    char const* name;
    std::string text;
    bool ends_right_to_left;
};

inline std::vector<LineEnd> line_ends()
{
    return {
        { "Hebrew", "\u05E9\u05DC\u05D5\u05DD", true },
        { "Arabic, Latin, digits and Hebrew", "\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645 abc 123 \u05E9\u05DC\u05D5\u05DD", true },
        { "Latin", "abc", false },
    };
}

}
