/*
 * Checks how UTF-8 text is cut into grapheme clusters, words and line-break opportunities.
 * Positions are byte offsets, so an expected number moves with the encoded length of the
 * characters before it. The cluster tests compare whole boundary lists first and then single steps
 * forwards and backwards.
 */
#include "unicode/segment.hpp"

#include <gtest/gtest.h>

namespace {

using Offsets = std::vector<std::size_t>;

TEST(UnicodeGraphemes, ClusterBoundaries)
{
    struct Case {
        char const* name;
        std::string text;
        // Holds both ends of the text, 0 and its size, which coincide as a single 0 for empty
        // text.
        Offsets boundaries;
    };
    Case const cases[] = {
        { "empty", "", { 0 } },
        { "ascii", "ab", { 0, 1, 2 } },
        { "combining acute stays with its letter", "e\xCC\x81x", { 0, 3, 4 } },
        { "crlf is one cluster", "a\r\nb", { 0, 1, 3, 4 } },
        { "family emoji with joiners", "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7!", { 0, 18, 19 } },
        { "flag is two regional indicators", "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7", { 0, 8, 16 } },
        { "skin tone modifier", "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD", { 0, 8 } },
        // Devanagari ksha: ka, virama, ssa form one cluster under GB9c.
        { "indic conjunct", "\xE0\xA4\x95\xE0\xA5\x8D\xE0\xA4\xB7", { 0, 9 } },
        { "virama without a following consonant", "\xE0\xA4\x95\xE0\xA5\x8D" "a", { 0, 6, 7 } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(unicode::grapheme_boundaries(c.text), c.boundaries);
        // Boundaries enclose clusters, so there is one more of them than clusters: { 0, 3, 4 }
        // means two, and { 0 } means none.
        EXPECT_EQ(unicode::grapheme_count(c.text), c.boundaries.size() - 1);
    }
}

TEST(UnicodeGraphemes, StepsByCluster)
{
    // The clusters start at 0, 1 and 4, and the text ends at 5; stepping at either end stays put.
    std::string const text = "ae\xCC\x81z";
    EXPECT_EQ(unicode::next_grapheme(text, 0), 1u);
    EXPECT_EQ(unicode::next_grapheme(text, 1), 4u);
    EXPECT_EQ(unicode::next_grapheme(text, 5), 5u);
    EXPECT_EQ(unicode::prev_grapheme(text, 4), 1u);
    EXPECT_EQ(unicode::prev_grapheme(text, 5), 4u);
    EXPECT_EQ(unicode::prev_grapheme(text, 0), 0u);
}

TEST(UnicodeWords, SegmentsWithByteOffsets)
{
    using S = unicode::WordSegment;
    // Segments cover the text without gaps, separators included with false. The two-byte ö makes
    // the five-letter word span 6 to 12.
    EXPECT_EQ(unicode::word_segments("  hi, wörld 42"),
        (std::vector<S> { { 0, 2, false }, { 2, 4, true }, { 4, 5, false }, { 5, 6, false }, { 6, 12, true },
            { 12, 13, false }, { 13, 15, true } }));
    EXPECT_EQ(unicode::word_segments("can't"), (std::vector<S> { { 0, 5, true } }));
    EXPECT_TRUE(unicode::word_segments("").empty());
}

TEST(UnicodeLines, BreakOpportunities)
{
    using B = unicode::LineBreak;
    // A break offset lies after the space, newline or hyphen that allows it, and the end of
    // non-empty text is listed too.
    EXPECT_EQ(unicode::line_breaks("ab cd"), (std::vector<B> { { 3 }, { 5 } }));
    EXPECT_EQ(unicode::line_breaks("a\nb"), (std::vector<B> { { 2 }, { 3 } }));
    EXPECT_EQ(unicode::line_breaks("well-known"), (std::vector<B> { { 5 }, { 10 } }));
    EXPECT_TRUE(unicode::line_breaks("").empty());
}

}
