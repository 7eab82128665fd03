/*
 * Checks how keystroke texts are read and written. A text goes through parse_chord or parse_keys
 * into a value, which format_chord and format_keys turn into one canonical spelling, and
 * display_chord and display_keys into the form shown to people. Tables list accepted and refused
 * spellings with their expected results. same_keys is checked last, since it compares two texts by
 * what they parse to.
 */
#include "keymap/chord.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace keymap;

TEST(KeymapParseChord, TextsAndTheirCanonicalAndDisplayForms)
{
    struct Case {
        std::string_view text;
        std::string_view canonical;
        std::string_view display;
    };
    // The canonical order of modifiers is ctrl, alt, super, shift, while the display puts Win
    // last: cmd-shift-k gives super-shift-k but Shift+Win+K. A minus after the separator is the
    // key itself, so ctrl-- is Ctrl with the minus key. Repeated modifiers collapse, fn is
    // dropped, and ß grows to SS when shown.
    Case const cases[] = {
        { "ctrl-shift-n", "ctrl-shift-n", "Ctrl+Shift+N" },
        { "Ctrl-Shift-N", "ctrl-shift-n", "Ctrl+Shift+N" },
        { "Control-Shift-N", "ctrl-shift-n", "Ctrl+Shift+N" },
        { "shift-ctrl-pgup", "ctrl-shift-pageup", "Ctrl+Shift+Page Up" },
        { "secondary-shift-o", "ctrl-shift-o", "Ctrl+Shift+O" },
        { "cmd-shift-k", "super-shift-k", "Shift+Win+K" },
        { "ctrl-alt-super-shift-x", "ctrl-alt-super-shift-x", "Ctrl+Alt+Shift+Win+X" },
        { "opt-option-alt-a", "alt-a", "Alt+A" },
        { "ctrl-/", "ctrl-/", "Ctrl+/" },
        { "ctrl-'", "ctrl-'", "Ctrl+'" },
        { "ctrl-,", "ctrl-,", "Ctrl+," },
        { "ctrl-\\", "ctrl-\\", "Ctrl+\\" },
        { "ctrl-+", "ctrl-+", "Ctrl++" },
        { "ctrl-=", "ctrl-=", "Ctrl+=" },
        { "ctrl--", "ctrl--", "Ctrl+-" },
        { "-", "-", "-" },
        { "ctrl-pagedown", "ctrl-pagedown", "Ctrl+Page Down" },
        { "ctrl-PgDn", "ctrl-pagedown", "Ctrl+Page Down" },
        { "esc", "escape", "Esc" },
        { "ESC", "escape", "Esc" },
        { "Escape", "escape", "Esc" },
        { "return", "enter", "Enter" },
        { "del", "delete", "Delete" },
        { "arrowleft", "left", "Left" },
        { "ArrowUp", "up", "Up" },
        { "space", "space", "Space" },
        { "insert", "insert", "Insert" },
        { "shift-f3", "shift-f3", "Shift+F3" },
        { "f24", "f24", "F24" },
        { "f01", "f1", "F1" },
        { "f+1", "f1", "F1" },
        { "fn-a", "a", "A" },
        { "ctrl-ctrl-a", "ctrl-a", "Ctrl+A" },
        { "  ctrl-k  ", "ctrl-k", "Ctrl+K" },
        { "A", "a", "A" },
        { "ctrl-Ä", "ctrl-ä", "Ctrl+Ä" },
        { "ß", "ß", "SS" },
        // Characters up to U+00B4 are shown as they are, from U+00B5 on in upper case.
        { "´", "´", "´" },
        { "µ", "µ", "Μ" },
        { "ctrl-с", "ctrl-с", "Ctrl+С" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        auto chord = parse_chord(c.text);
        ASSERT_TRUE(chord);
        EXPECT_EQ(format_chord(*chord), c.canonical);
        EXPECT_EQ(display_chord(*chord), c.display);
        // The canonical text has to parse back to the same chord, or a binding would change its
        // meaning once written and read again.
        EXPECT_EQ(parse_chord(format_chord(*chord)), chord);
    }
}

TEST(KeymapParseChord, Failures)
{
    // Function keys run from 1 to 24, so f0 and f25 fail, and f256 must not wrap round to a small
    // number. Blanks are trimmed only at the ends of a text, so the one inside "ctrl- a" is an
    // error.
    for (std::string_view text : { "", "   ", "ctrl-", "f0", "f25", "f256", "f+", "f-1", "hyper-k", "ctrl-bogus", "ab", "ctrl- a", "f1x" }) {
        SCOPED_TRACE(std::string(text));
        EXPECT_FALSE(parse_chord(text));
    }
}

TEST(KeymapParseChord, FieldsOfTheChord)
{
    // An empty optional never equals a Chord, so a failed parse fails these comparisons too.
    EXPECT_EQ(parse_chord("ctrl-shift-n"), Chord::of_character('n', modifier::CTRL | modifier::SHIFT));
    EXPECT_EQ(parse_chord("f3"), Chord::of_function(3));
    EXPECT_EQ(parse_chord("alt-up"), Chord::of_key(kit::core::keyboard::Named::ArrowUp, modifier::ALT));
    EXPECT_EQ(parse_chord("ctrl-+")->character, U'+');
    EXPECT_NE(parse_chord("ctrl-+"), parse_chord("ctrl-="));
    EXPECT_NE(parse_chord("ctrl-="), parse_chord("ctrl--"));
    for (std::string_view text : { "super-k", "win-k", "cmd-k", "meta-k", "command-K" }) {
        SCOPED_TRACE(std::string(text));
        EXPECT_EQ(parse_chord(text), Chord::of_character('k', modifier::SUPER));
        EXPECT_EQ(display_chord(*parse_chord(text)), "Win+K");
    }
}

TEST(KeymapParseKeys, Sequences)
{
    auto two = parse_keys("cmd-k cmd-s");
    ASSERT_TRUE(two);
    EXPECT_EQ(two->size(), 2u);
    EXPECT_EQ(format_keys(*two), "super-k super-s");
    EXPECT_EQ(display_keys(*two), "Win+K Win+S");
    EXPECT_EQ(parse_keys("cmd-k  cmd-s"), two);
    EXPECT_EQ(parse_keys("\tcmd-k\u3000cmd-s\n"), two);
    EXPECT_EQ(parse_keys("ctrl-q q")->size(), 2u);
    // One bad chord fails the whole sequence, even after a good cmd-k.
    for (std::string_view text : { "", "   ", "cmd-k bogus-s", "ctrl-" }) {
        SCOPED_TRACE(std::string(text));
        EXPECT_FALSE(parse_keys(text));
    }
}

TEST(KeymapSameKeys, ByMeaningOrElseByBytes)
{
    EXPECT_TRUE(same_keys("ctrl-k", "Control-K"));
    EXPECT_TRUE(same_keys("cmd-k cmd-s", "super-k  win-s"));
    EXPECT_FALSE(same_keys("cmd-k cmd-s", "cmd-k"));
    EXPECT_FALSE(same_keys("ctrl-k", "ctrl-shift-k"));
    // "bogus" does not parse, so from here on the bytes decide and case counts.
    EXPECT_TRUE(same_keys("bogus", "bogus"));
    EXPECT_FALSE(same_keys("bogus", "Bogus"));
    EXPECT_FALSE(same_keys("bogus", "b"));
}
