#include "find/match.hpp"

#include <gtest/gtest.h>

namespace {

using find::ByteRange;
using find::find_in_block;
using find::fold_query;

TEST(FindMatch, FoldQuery)
{
    EXPECT_FALSE(fold_query(""));
    auto ascii = fold_query("AbC");
    ASSERT_TRUE(ascii);
    EXPECT_EQ(ascii->text, "abc");
    EXPECT_TRUE(ascii->ascii);
    auto dotted = fold_query("\u0130");
    ASSERT_TRUE(dotted);
    EXPECT_EQ(dotted->text, "i\u0307");
    auto composed = fold_query("CAF\u00C9");
    ASSERT_TRUE(composed);
    EXPECT_EQ(composed->text, "cafe\u0301"); // decomposed
    EXPECT_FALSE(dotted->ascii);
    EXPECT_FALSE(composed->ends_on_base);
    EXPECT_TRUE(fold_query("\u0928\u092E\u0938")->ends_on_base);
}

TEST(FindMatch, MatchesInText)
{
    struct Case {
        char const* query;
        char const* text;
        std::vector<ByteRange> expected;
    };
    Case const cases[] = {
        { "ab", "xABy", { { 1, 3 } } },
        { "AB", "xaby", { { 1, 3 } } },
        { "aa", "aaaa", { { 0, 2 }, { 2, 4 } } },
        { "i\u0307", "i", {} }, // a character is matched only as a whole
        { "\u0130", "x\u0130y", { { 1, 3 } } },
        { "i\u0307", "\u0130", { { 0, 2 } } },
        { "é", "CAFÉ café", { { 3, 5 }, { 9, 11 } } },
        { "straße", "STRASSE Straße", { { 8, 15 } } },
        { "abc", "ab", {} },
        { "k", "\u212A", { { 0, 3 } } }, // the Kelvin sign is a K
        { "kelvin", "5 \u212Aelvin", { { 2, 10 } } },
        { "ok", "O\u212A ok", { { 0, 4 }, { 5, 7 } } },
        { "ü", "", {} },
        { "plan", "a plan, a Plan", { { 2, 6 }, { 10, 14 } } },
        { "longer than", "short", {} },
        { "über", "Übersicht über", { { 0, 5 }, { 11, 16 } } },
        // Canonically equal forms match alike; a stem ending on a base letter is found
        // where the text goes on with a mark, and reaches the end of that letter.
        { "cafe", "cafe\u0301 caf\u00E9 cafe", { { 0, 6 }, { 7, 12 }, { 13, 17 } } },
        { "caf\u00E9", "cafe\u0301 caf\u00E9 cafe", { { 0, 6 }, { 7, 12 } } },
        { "CAFE\u0301", "Caf\u00E9", { { 0, 5 } } },
        { "e", "e\u0301", { { 0, 3 } } },
        { "\u00E9", "e\u0301\u0301", {} }, // ending on a mark: never half of a letter
        // A query without accents finds letters with and without them; one with
        // accents only those that carry them.
        { "resume", "R\u00E9sum\u00E9 nfc, Re\u0301sume\u0301 nfd, resume", { { 0, 8 }, { 14, 24 }, { 30, 36 } } },
        { "r\u00E9sum\u00E9", "resume R\u00E9sum\u00E9", { { 7, 15 } } },
        { "aie", "a\u00EFe", { { 0, 4 } } }, // the letter looked for first carries the accent
        { "etude", "\u00C9tude", { { 0, 6 } } },
        { "i", "\u0130", { { 0, 2 } } },
        { "=", "\u2260 =", { { 4, 5 } } }, // an overlay makes another sign
        { "\u0645\u0631\u062D\u0628\u0627", "\u0645\u064E\u0631\u0652\u062D\u064E\u0628\u064B\u0627", { { 0, 18 } } }, // Arabic vowel points
        { "\u05E9\u05DC\u05D5\u05DD", "\u05E9\u05C1\u05B8\u05DC\u05D5\u05B9\u05DD", { { 0, 14 } } }, // Hebrew points
        { "\u0928\u092E\u0938\u0924", "\u0928\u092E\u0938\u094D\u0924\u0947", {} }, // a virama is no accent
        // A control that nothing draws is passed over.
        { "ctrlchar", "ctrl\x01" "charc1", { { 0, 9 } } },
        { "c", "\x01" "c", { { 1, 2 } } },
        // So is what nothing draws, joiners too; a hit takes the whole of what a
        // joiner makes one, never a part of an emoji sequence.
        { "zerowidth", "a zero\u200Bwidth", { { 2, 14 } } },
        { "softhyphen", "soft\u00ADhyphen", { { 0, 12 } } },
        { "\U0001F525", "\u2764\uFE0F\u200D\U0001F525 fire", { { 0, 13 } } },
        { "\U0001F469", "a \U0001F468\u200D\U0001F469\u200D\U0001F467 b", { { 2, 20 } } },
        { "\U0001F468", "\U0001F468\u200D\U0001F469 \U0001F468", { { 0, 11 }, { 12, 16 } } },
        { "\u0644\u0627", "\u0644\u200D\u0627", { { 0, 7 } } },
        { "\u00FCber", "\u00FC\x02" "ber", { { 0, 6 } } },
        { "e\u0301", "e\u0301\u0323 e\u0301", { { 6, 9 } } },
        { "\u1EB9\u0301", "e\u0301\u0323", { { 0, 5 } } }, // marks compared in their canonical order
        { "\u0301", "e\u0301", {} }, // a mark never begins a match
        { "e", "e\u200D\u2764 e", { { 0, 4 }, { 8, 9 } } }, // before a joiner
        { "नमस", "नमस्ते दुनिया", { { 0, 18 } } }, // before a virama
        { "लिख", "यह लिखा", { { 7, 19 } } }, // before a vowel sign
        { "नमस्", "नमस्े नमस्", { { 16, 28 } } },
        // A Hangul syllable is one letter whether written whole or in its parts.
        { "\uD55C", "\u1112\u1161\u11AB\uAE00", { { 0, 9 } } },
        { "\uD558", "\uD55C \u1112\u1161\u11AB", {} },
        { "\u05E9", "ersion 2 \u05E9\u05DC", { { 9, 11 } } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.query);
        auto query = fold_query(c.query);
        ASSERT_TRUE(query);
        EXPECT_EQ(find_in_block(*query, c.text), c.expected) << c.text;
    }
    // A stem whose letter carries many marks reaches past all of them.
    std::string marked = "ab";
    for (int i = 0; i < 25; ++i)
        marked += "\u0301";
    EXPECT_EQ(find_in_block(*fold_query("ab"), marked + " ab"), (std::vector<ByteRange> { { 0, 52 }, { 53, 55 } }));
    EXPECT_EQ(find::find_matches(*fold_query("ab"), "ab ab ab", 2), (std::vector<ByteRange> { { 0, 2 }, { 3, 5 } }));
}

TEST(FindMatch, Status)
{
    EXPECT_EQ(find::find_status(0, 0), "No matches");
    EXPECT_EQ(find::find_status(1, 3), "2 of 3");
}

}
