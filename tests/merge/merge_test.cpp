#include "merge/merge.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>

namespace {

TEST(MergeThreeWay, MergesOrRefuses)
{
    struct Case {
        char const* name;
        std::string base;
        std::string ours;
        std::string theirs;
        std::optional<std::string> expected;
    };
    Case const cases[] {
        { "nothing changed", "a\nb\n", "a\nb\n", "a\nb\n", "a\nb\n" },
        { "ours only", "a\nb\nc\n", "a\nB\nc\n", "a\nb\nc\n", "a\nB\nc\n" },
        { "theirs only", "a\nb\nc\n", "a\nb\nc\n", "a\nb\nC\n", "a\nb\nC\n" },
        { "apart", "a\nb\nc\nd\ne\n", "A\nb\nc\nd\ne\n", "a\nb\nc\nd\nE\n", "A\nb\nc\nd\nE\n" },
        { "insert and delete apart", "a\nb\nc\nd\n", "a\nnew\nb\nc\nd\n", "a\nb\nc\n", "a\nnew\nb\nc\n" },
        { "same change on both sides", "a\nb\nc\n", "a\nX\nc\n", "a\nX\nc\n", "a\nX\nc\n" },
        { "same line changed apart", "a\nb\nc\n", "a\nours\nc\n", "a\ntheirs\nc\n", std::nullopt },
        { "both insert at one place", "a\nb\n", "a\nmine\nb\n", "a\nyours\nb\n", std::nullopt },
        { "edit against delete", "a\nb\nc\n", "a\nB\nc\n", "a\nc\n", std::nullopt },
        { "appended on both ends", "m\n", "top\nm\n", "m\nbottom\n", "top\nm\nbottom\n" },
        { "from empty base, one side", "", "", "new\n", "new\n" },
        { "from empty base, both sides", "", "x\n", "y\n", std::nullopt },
        { "last line without break", "a\nb", "a\nb", "a\nb\nc", "a\nb\nc" },
        { "crlf kept", "a\r\nb\r\n", "A\r\nb\r\n", "a\r\nb\r\nc\r\n", "A\r\nb\r\nc\r\n" },
        { "everything deleted on one side", "a\nb\n", "a\nb\n", "", "" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(merge::three_way(c.base, c.ours, c.theirs), c.expected);
    }
}

// Changes far apart in a larger text merge whatever else matches: this runs the
// diff through its middle-snake split rather than only its prefix and suffix.
TEST(MergeThreeWay, MergesScatteredEditsInLongText)
{
    std::mt19937 random(7);
    std::string base, ours, theirs, expected;
    for (int i = 0; i < 400; ++i) {
        // Many equal lines so that matching is ambiguous.
        std::string line = "line " + std::to_string(random() % 5) + "\n";
        base += line;
        bool ours_edits = i % 30 == 1;
        bool theirs_edits = i % 30 == 12;
        std::string mine = ours_edits ? "ours " + std::to_string(i) + "\n" : line;
        std::string yours = theirs_edits ? "theirs " + std::to_string(i) + "\n" : line;
        if (i % 59 == 24)
            yours.clear(); // deleted there
        ours += mine;
        theirs += yours;
        expected += ours_edits ? mine : yours;
    }
    EXPECT_EQ(merge::three_way(base, ours, theirs), expected);
}

// Merging a side with itself against any base must give that side back: only a
// correct diff (kept lines in order, on both sides) makes this hold for random texts.
TEST(MergeThreeWay, RandomTextsMergeWithUnchangedSide)
{
    std::mt19937 random(42);
    auto random_text = [&] {
        std::string text;
        int lines = static_cast<int>(random() % 30);
        for (int i = 0; i < lines; ++i)
            text += std::string(1, static_cast<char>('a' + random() % 4)) + "\n";
        return text;
    };
    for (int round = 0; round < 300; ++round) {
        auto base = random_text();
        auto other = random_text();
        SCOPED_TRACE(base + "|" + other);
        EXPECT_EQ(merge::three_way(base, base, other), other);
        EXPECT_EQ(merge::three_way(base, other, base), other);
        EXPECT_EQ(merge::three_way(base, other, other), other);
    }
}

}
