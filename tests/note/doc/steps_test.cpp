/*
 * Checks the helpers that move by characters and words and that choose the style for typing at an
 * offset, all on byte offsets into UTF-8 text.
 */
#include "note/doc/steps.hpp"

#include <gtest/gtest.h>

using namespace note::doc;

TEST(NoteSteps, GraphemesStepOverWholeClusters)
{
    std::string const accent = "e\xCC\x81x";
    // The e and its combining accent take 3 bytes, so the step lands on the x. At the end of the
    // text, 4, it stays.
    EXPECT_EQ(next_grapheme(accent, 0), 3u);
    EXPECT_EQ(next_grapheme(accent, 4), 4u);
    std::string const flag = "a\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA";
    // The flag is two code points of 4 bytes each, crossed in one step from 9 to 1.
    EXPECT_EQ(prev_grapheme(flag, flag.size()), 1u);
    EXPECT_EQ(prev_grapheme(flag, 1), 0u);
}

TEST(NoteSteps, PrevWordStartSkipsSpacesAndPunctuation)
{
    struct Case {
        std::string text;
        std::uint64_t offset;
        std::uint64_t start;
    } const cases[] = {
        { "hello, world", 12, 7 },
        { "hello, ", 7, 0 },
        { "   ", 3, 0 },
        { "hello, world", 9, 7 },
        { "foo, bar ", 9, 5 },
        { "", 0, 0 },
        // A digit of another script is a word; a run of punctuation is not.
        { "1 \xD9\xA3", 4, 2 },
        { "a ,- ", 5, 0 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(prev_word_start(c.text, c.offset), c.start);
    }
}

TEST(NoteSteps, StyleAtContinuesTheSpanBeforeTheOffset)
{
    Span link;
    link.len = 4;
    link.style.bold = true;
    link.style.link = share("https://a");
    Span plain;
    plain.len = 3;
    Span raw;
    raw.len = 2;
    raw.style.raw = true;
    // The spans cover bytes 0 to 4, 4 to 7 and 7 to 9.
    std::vector<Span> const spans { link, plain, raw };

    SpanStyle const at_end = style_at(spans, 4);
    EXPECT_TRUE(at_end.bold);
    // At a span's end bold carries on but the link doesn't, so text typed after a link isn't part
    // of it. Inside the span, as at 2, the link stays.
    EXPECT_FALSE(at_end.link);

    SpanStyle const at_start = style_at(spans, 0);
    EXPECT_TRUE(at_start.bold);
    EXPECT_EQ(text_of(at_start.link), "https://a");

    EXPECT_EQ(text_of(style_at(spans, 2).link), "https://a");
    // Raw also ends with its span at 9, while 8 is still inside it.
    EXPECT_FALSE(style_at(spans, 9).raw);
    EXPECT_TRUE(style_at(spans, 8).raw);
    EXPECT_EQ(style_at(spans, 20), SpanStyle {});
    EXPECT_EQ(style_at({}, 0), SpanStyle {});
}
