#include "text/face.hpp"
#include "text/font_system.hpp"
#include "text/glyph.hpp"
#include "text/paragraph.hpp"

#include "unicode/segment.hpp"
#include "unicode/utf8.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using text::Paragraph;
using text::ParagraphSettings;
using text::Wrap;

struct ParagraphTest : testing::Test {
    void SetUp() override { ASSERT_TRUE(text::register_embedded_fonts()); }

    static ParagraphSettings settings(float size = 16, float factor = 1.3f, std::optional<float> width = std::nullopt,
        Wrap wrap = Wrap::Word, std::string family = "Inter")
    {
        ParagraphSettings s;
        s.size = size;
        s.line_height = text::LineHeight::relative(factor);
        s.width = width;
        s.wrap = wrap;
        s.font.family = std::move(family);
        return s;
    }

    // The texts of the visual lines, as byte ranges of the paragraph's text.
    static std::vector<std::string> line_texts(Paragraph const& paragraph)
    {
        std::vector<std::string> result;
        auto starts = paragraph.logical_line_starts();
        for (auto const& line : paragraph.lines())
            result.emplace_back(paragraph.text().substr(starts[line.logical_line] + line.start, line.end - line.start));
        return result;
    }
};

TEST_F(ParagraphTest, OneLineIsSizeTimesFactorHigh)
{
    auto paragraph = Paragraph::make("Card title", settings(14, 1.4f));
    ASSERT_EQ(paragraph->lines().size(), 1u);
    EXPECT_EQ(paragraph->height(), 19.6f);
    EXPECT_EQ(paragraph->lines()[0].height, 14 * 1.4f);
    EXPECT_GT(paragraph->width(), 0);

    auto empty = Paragraph::make("", settings(15, 1.6f));
    ASSERT_EQ(empty->lines().size(), 1u);
    EXPECT_EQ(empty->height(), 15 * 1.6f);
    EXPECT_EQ(empty->width(), 0);
    EXPECT_EQ(empty->line_height(), 15 * 1.6f);
}

TEST_F(ParagraphTest, LogicalLinesSplitAtLineFeeds)
{
    auto paragraph = Paragraph::make("ab\ncd\n", settings());
    EXPECT_EQ(std::vector<std::size_t>(paragraph->logical_line_starts().begin(), paragraph->logical_line_starts().end()),
        (std::vector<std::size_t> { 0, 3, 6 }));
    ASSERT_EQ(paragraph->lines().size(), 3u);
    EXPECT_EQ(paragraph->lines()[2].glyph_count, 0u);
    EXPECT_EQ(paragraph->lines()[2].top, 2 * paragraph->line_height());
    EXPECT_EQ(paragraph->height(), 3 * paragraph->line_height());
    for (auto const& glyph : paragraph->glyphs(paragraph->lines()[1]))
        EXPECT_LT(glyph.start, 2u) << "offsets count from the logical line";
}

TEST_F(ParagraphTest, WrapModesOnATableOfWidths)
{
    std::string const text = "alpha beta supercalifragilistic";
    float word = text::measure_line("supercalifragilistic", {}, 16);
    float alpha_beta = text::measure_line("alpha beta", {}, 16);
    struct Case {
        char const* name;
        Wrap wrap;
        std::optional<float> width;
        std::vector<std::string> lines;
    };
    Case const cases[] = {
        { "unbounded", Wrap::Word, std::nullopt, { text } },
        { "none ignores the width", Wrap::None, 10.0f, { text } },
        { "words, wide enough for two", Wrap::Word, alpha_beta + 1, { "alpha beta ", "supercalifragilistic" } },
        { "words, exactly two wide", Wrap::Word, alpha_beta, { "alpha beta ", "supercalifragilistic" } },
        { "a long word overflows", Wrap::Word, word / 2, { "alpha ", "beta ", "supercalifragilistic" } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto paragraph = Paragraph::make(text, settings(16, 1.3f, c.width, c.wrap));
        EXPECT_EQ(line_texts(*paragraph), c.lines);
    }

    // Words first; the word wider than the line breaks between glyphs.
    auto split = Paragraph::make(text, settings(16, 1.3f, word * 0.6f, Wrap::WordOrGlyph));
    auto lines = line_texts(*split);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "alpha beta ");
    std::string joined;
    for (std::size_t i = 1; i < lines.size(); ++i)
        joined += lines[i];
    EXPECT_EQ(joined, "supercalifragilistic");
    for (auto const& line : split->lines())
        EXPECT_LE(line.width, word * 0.6f + 0.01f);

    auto glyphs = Paragraph::make("abcdef", settings(16, 1.3f, text::measure_line("abc", {}, 16), Wrap::Glyph));
    EXPECT_EQ(line_texts(*glyphs), (std::vector<std::string> { "abc", "def" }));
}

TEST_F(ParagraphTest, HangingSpacesDoNotCountInTheWidth)
{
    float word = text::measure_line("alpha", {}, 16);
    auto paragraph = Paragraph::make("alpha alpha", settings(16, 1.3f, word + 2));
    ASSERT_EQ(paragraph->lines().size(), 2u);
    EXPECT_FLOAT_EQ(paragraph->lines()[0].width, word);
    EXPECT_FLOAT_EQ(paragraph->width(), word);
}

TEST_F(ParagraphTest, RewrapReusesTheShaping)
{
    std::string const text = "The quick brown fox jumps over the lazy dog";
    auto wide = Paragraph::make(text, settings(16, 1.3f, 1000));
    auto narrow = wide->rewrapped(120.0f);
    auto fresh = Paragraph::make(text, settings(16, 1.3f, 120));
    EXPECT_EQ(wide->lines().size(), 1u);
    EXPECT_EQ(line_texts(*narrow), line_texts(*fresh));
    EXPECT_EQ(narrow->height(), fresh->height());
    EXPECT_EQ(narrow->text().data(), wide->text().data()) << "the shaped text is shared";
}

TEST_F(ParagraphTest, ClusterByteRanges)
{
    struct Case {
        char const* name;
        std::string text;
        std::string family;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges;
    };
    Case const cases[] = {
        { "combining mark joins its letter", "e\xCC\x81x", "Inter", { { 0, 3 }, { 3, 4 } } },
        { "emoji with joiners is one cluster", "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9!", "Inter", { { 0, 11 }, { 11, 12 } } },
        { "ligature covers both letters", "fi", "Literata", { { 0, 2 } } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto paragraph = Paragraph::make(c.text, settings(16, 1.3f, std::nullopt, Wrap::Word, c.family));
        std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges;
        for (auto const& glyph : paragraph->glyphs())
            if (ranges.empty() || ranges.back() != std::pair { glyph.start, glyph.end })
                ranges.emplace_back(glyph.start, glyph.end);
        EXPECT_EQ(ranges, c.ranges);
    }
}

TEST_F(ParagraphTest, WordsShapeAlikeWhereverTheyStand)
{
    auto ids = [](Paragraph const& paragraph, std::uint32_t from, std::uint32_t to) {
        std::vector<std::pair<std::uint16_t, float>> result;
        for (auto const& glyph : paragraph.glyphs())
            if (glyph.start >= from && glyph.end <= to)
                result.emplace_back(glyph.id, glyph.advance);
        return result;
    };
    auto serif = settings(16, 1.3f, std::nullopt, Wrap::Word, "Literata");
    auto alone = Paragraph::make("office", serif);
    auto inside = Paragraph::make("an office here", serif);
    EXPECT_EQ(ids(*alone, 0, 6), ids(*inside, 3, 9));
    // The same word in another font is shaped for that font.
    auto sans = Paragraph::make("office", settings());
    EXPECT_NE(ids(*alone, 0, 6), ids(*sans, 0, 6));
    EXPECT_LT(alone->glyphs().size(), 6u) << "Literata joins f and i";
}

TEST_F(ParagraphTest, CaretInsideALigatureIsProRata)
{
    auto paragraph = Paragraph::make("fi", settings(20, 1.3f, std::nullopt, Wrap::Word, "Literata"));
    ASSERT_EQ(paragraph->glyphs().size(), 1u);
    auto const& glyph = paragraph->glyphs()[0];
    EXPECT_FLOAT_EQ(paragraph->caret(0, 1).x, glyph.x + glyph.advance / 2);
    EXPECT_FLOAT_EQ(paragraph->caret(0, 2).x, glyph.right());
    auto hit = paragraph->hit_test(glyph.advance * 0.6f, 5);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->index, 1u);
}

TEST_F(ParagraphTest, HitTestAndCaretRoundTrip)
{
    // Latin with a ligature, Cyrillic, Greek, a combining mark, Hebrew and an emoji.
    std::vector<std::string> const texts = {
        "office \xD0\x9F\xD1\x80\xD0\xB8 \xCE\xB1\xCE\xB2 e\xCC\x81",
        "ab \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D cd",
        "x\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBDy",
    };
    for (auto const& family : { "Inter", "Literata" }) {
        for (auto const& text : texts) {
            SCOPED_TRACE(family + (" " + text));
            auto paragraph = Paragraph::make(text, settings(18, 1.3f, std::nullopt, Wrap::Word, family));
            for (std::size_t offset : unicode::grapheme_boundaries(text)) {
                SCOPED_TRACE(offset);
                auto caret = paragraph->caret(0, offset);
                auto hit = paragraph->hit_test(caret.x, caret.top + caret.height / 2);
                ASSERT_TRUE(hit);
                // At a direction change two offsets share one x; the caret of the
                // hit must still stand where the offset's caret stands.
                EXPECT_FLOAT_EQ(paragraph->caret(0, hit->index).x, caret.x);
                if (text.find('\xD7') == std::string::npos) {
                    EXPECT_EQ(hit->index, offset);
                }
            }
        }
    }
}

TEST_F(ParagraphTest, CaretAtAWrapGoesToTheNextLine)
{
    float word = text::measure_line("alpha", {}, 16);
    auto paragraph = Paragraph::make("alpha beta", settings(16, 1.3f, word + 4));
    ASSERT_EQ(paragraph->lines().size(), 2u);
    auto caret = paragraph->caret(0, 6);
    EXPECT_EQ(caret.visual_line, 1u);
    EXPECT_EQ(caret.x, 0);
    EXPECT_EQ(paragraph->caret(0, 5).visual_line, 0u);
    // Right of the first line: before the space it wrapped at.
    auto hit = paragraph->hit_test(500, 2);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->index, 5u);
    EXPECT_EQ(hit->affinity, text::Affinity::Before);
    auto below = paragraph->hit_test(500, 500);
    ASSERT_TRUE(below);
    EXPECT_EQ(below->index, 10u);
}

TEST_F(ParagraphTest, RightOfARightToLeftLineIsItsStart)
{
    struct Case {
        char const* name;
        std::string text;
        std::size_t index;
    };
    Case const cases[] = {
        { "a Hebrew line: its first character is drawn rightmost", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", 0 },
        { "a line that starts in Latin and ends in Hebrew: its logical end", "ersion 2 \u05E9\u05DC \u05D4\u05EA", 18 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto paragraph = Paragraph::make(c.text, settings(16, 1.3f));
        auto hit = paragraph->hit_test(500, 2);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->index, c.index);
    }
}

TEST_F(ParagraphTest, RunsCarryStyleAndAnswerHitTests)
{
    text::RichText rich;
    text::RunStyle plain;
    text::RunStyle bold;
    bold.font.weight = text::WEIGHT_SEMIBOLD;
    bold.color = base::Color { 1, 0, 0, 1 };
    text::RunStyle hidden;
    hidden.size = 0.01f;
    hidden.line_height = 24;
    rich.append("**", hidden);
    rich.append("bold", bold);
    rich.append(" plain", plain);
    auto paragraph = Paragraph::make(rich, settings(15, 1.6f));
    ASSERT_EQ(paragraph->lines().size(), 1u);
    EXPECT_EQ(paragraph->height(), 24.0f);
    // The hidden marker keeps its bytes and its glyphs, at a size nobody sees.
    auto const& first = paragraph->glyphs()[0];
    EXPECT_EQ(first.start, 0u);
    EXPECT_EQ(first.run, 0u);
    EXPECT_LT(first.advance, 0.01f);
    auto bold_bounds = paragraph->run_bounds(1);
    ASSERT_EQ(bold_bounds.size(), 1u);
    auto run = paragraph->hit_run(bold_bounds[0].x + 1, 5);
    ASSERT_TRUE(run);
    EXPECT_EQ(*run, 1u);
    EXPECT_FALSE(paragraph->hit_run(bold_bounds[0].x + 1, 30));
    for (auto const& glyph : paragraph->glyphs()) {
        if (glyph.run == 1) {
            EXPECT_EQ(glyph.weight, text::WEIGHT_SEMIBOLD);
            ASSERT_TRUE(glyph.color);
            EXPECT_EQ(glyph.color->r, 1);
        } else {
            EXPECT_FALSE(glyph.color);
        }
    }
    auto caret = paragraph->caret(0, 2);
    EXPECT_NEAR(caret.x, 0, 0.02f);
}

TEST_F(ParagraphTest, RunsSpanLogicalLines)
{
    text::RunStyle red;
    red.color = base::Color { 1, 0, 0, 1 };
    std::vector<text::Run> runs { { 0, 0, {} }, { 1, 4, red }, { 4, 5, {} } };
    auto paragraph = Paragraph::make("ab\ncd", runs, settings());
    std::vector<std::uint32_t> run_of;
    for (auto const& glyph : paragraph->glyphs())
        run_of.push_back(glyph.run);
    EXPECT_EQ(run_of, (std::vector<std::uint32_t> { text::NO_RUN, 1, 1, 2 }));
    EXPECT_EQ(paragraph->run_bounds(1).size(), 2u);
    EXPECT_TRUE(paragraph->run_bounds(0).empty());
}

TEST_F(ParagraphTest, RangeRectanglesFollowVisualLines)
{
    float word = text::measure_line("alpha", {}, 16);
    auto paragraph = Paragraph::make("alpha beta", settings(16, 1.3f, word + 4));
    auto rects = paragraph->range_rects(2, 8);
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0].y, 0);
    EXPECT_EQ(rects[1].y, paragraph->line_height());
    EXPECT_EQ(rects[1].x, 0);
    EXPECT_TRUE(paragraph->range_rects(3, 3).empty());
}

// With both directions on a line the selected glyphs need not touch: each stretch
// of them gets its own rectangle, and no rectangle covers a glyph left out.
TEST_F(ParagraphTest, RangeRectanglesCoverOnlySelectedGlyphs)
{
    struct Case {
        char const* name;
        char const* text;
        std::size_t start, end;
        std::size_t rects;
    };
    Case const cases[] = {
        { "Latin into Hebrew", "ersion 2 \u05E9\u05DC \u05D4\u05EA\u05D5\u05DB\u05E0", 0, 11, 2 },
        { "Hebrew alone", "\u05E9\u05DC\u05D5\u05DD", 2, 6, 1 },
        { "Latin alone", "version two", 1, 7, 1 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto paragraph = Paragraph::make(c.text, settings());
        auto const rects = paragraph->range_rects(c.start, c.end);
        EXPECT_EQ(rects.size(), c.rects);
        for (auto const& glyph : paragraph->glyphs()) {
            float const middle = glyph.x + glyph.advance * 0.5f;
            bool const covered = std::any_of(rects.begin(), rects.end(), [&](text::Rect const& r) { return middle > r.x && middle < r.x + r.width; });
            EXPECT_EQ(covered, glyph.start >= c.start && glyph.end <= c.end) << "glyph at byte " << glyph.start;
        }
    }
}

TEST_F(ParagraphTest, AlignmentShiftsLines)
{
    auto left = Paragraph::make("abc", settings(16, 1.3f, 200));
    auto s = settings(16, 1.3f, 200);
    s.align = text::Align::Right;
    auto right = Paragraph::make("abc", s);
    s.align = text::Align::Center;
    auto centre = Paragraph::make("abc", s);
    float width = left->width();
    EXPECT_FLOAT_EQ(right->glyphs()[0].x, 200 - width);
    EXPECT_FLOAT_EQ(centre->glyphs()[0].x, (200 - width) / 2);
    EXPECT_FLOAT_EQ(right->width(), width);

    // Start follows each logical line's base direction: a line whose first strong
    // letter is Hebrew or Arabic starts at the right.
    s.align = text::Align::Start;
    auto mixed = Paragraph::make("abc \u05E9\u05DC\n\u05E9\u05DC abc\n\u0645\u0631\u062D\u0628\u0627\n123", s);
    auto const lines = mixed->lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_FLOAT_EQ(lines[0].x, 0);
    EXPECT_FLOAT_EQ(lines[1].x, 200 - lines[1].width);
    EXPECT_FLOAT_EQ(lines[2].x, 200 - lines[2].width);
    EXPECT_FLOAT_EQ(lines[3].x, 0) << "no strong letter: left to right";
}

TEST_F(ParagraphTest, BasicShapingMapsIconCodePoints)
{
    auto s = settings(16, 1.0f, std::nullopt, Wrap::None, "lucide");
    s.shaping = text::Shaping::Basic;
    auto icon = Paragraph::make("\xEE\x83\x8C", s);
    ASSERT_EQ(icon->glyphs().size(), 1u);
    EXPECT_NE(icon->glyphs()[0].id, 0);
    EXPECT_EQ(text::font_system().face(icon->glyphs()[0].font)->family, "lucide");
    EXPECT_EQ(icon->height(), 16.0f);
}

TEST_F(ParagraphTest, FallbackChangesFaceInsideARun)
{
    // Inter has no Hebrew; a system face draws it within the same run.
    auto paragraph = Paragraph::make("a\xD7\xA9" "b", settings());
    auto const& glyphs = paragraph->glyphs();
    ASSERT_EQ(glyphs.size(), 3u);
    EXPECT_EQ(glyphs[0].font, glyphs[2].font);
    EXPECT_NE(glyphs[1].font, glyphs[0].font);
    EXPECT_NE(glyphs[1].id, 0);
    // Literata is split by script into faces of one family: Cyrillic comes from another
    // Literata face.
    auto serif = Paragraph::make("a\xD0\x96", settings(16, 1.3f, std::nullopt, Wrap::Word, "Literata"));
    ASSERT_EQ(serif->glyphs().size(), 2u);
    EXPECT_NE(serif->glyphs()[0].font, serif->glyphs()[1].font);
    EXPECT_EQ(text::font_system().face(serif->glyphs()[1].font)->family, "Literata");
}

// A card title in medium: Inter has the weight, the system's Hebrew font may have
// only regular and bold. Each part of the run is drawn at least as heavy as asked,
// from the nearest face the fallback family has, emboldened where that is lighter.
TEST_F(ParagraphTest, FallbackKeepsTheRunsWeight)
{
    for (std::uint16_t const weight : { text::WEIGHT_NORMAL, text::WEIGHT_MEDIUM, text::WEIGHT_SEMIBOLD }) {
        SCOPED_TRACE(weight);
        auto s = settings();
        s.font.weight = weight;
        auto paragraph = Paragraph::make("Version 2 \u05E9\u05DC \u05D4\u05EA\u05D5\u05DB\u05E0\u05D4", s);
        for (auto const& glyph : paragraph->glyphs()) {
            if (glyph.advance == 0)
                continue;
            auto const face = text::font_system().face(glyph.font);
            ASSERT_TRUE(face);
            bool const emboldened = (glyph.flags & text::FLAG_SYNTHETIC_BOLD) != 0;
            std::uint16_t const drawn = emboldened ? weight : face->weight;
            EXPECT_GT(drawn + 100, weight) << face->family << " " << face->weight;
            EXPECT_EQ(emboldened, text::synthetic_bold(glyph.font, glyph.weight, glyph.flags) > 0);
            if (face->family == "Inter") {
                EXPECT_FALSE(emboldened) << "the run's own family has the weight";
            }
        }
    }
}

// The system's faces for other scripts are chosen at the run's weight: regular text
// is drawn from a regular face, and bold text from the bold face where the script's
// family has one (the fonts the set-up installs: DejaVu, Loma and Nanum have bolds,
// Lohit has none), emboldened only where it has none.
TEST_F(ParagraphTest, FallbackFacesAreOfTheRunsWeight)
{
    struct Case {
        char const* text;
        bool has_bold;
    };
    Case const cases[] = {
        { "\u05E9\u05DC\u05D5\u05DD", true },
        { "\u0645\u0631\u062d\u0628\u0627", true },
        { "\u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35", true },
        { "\uD55C\uAD6D\uC5B4", true },
        { "\u0928\u092E\u0938\u094D\u0924\u0947", false },
    };
    for (auto const& c : cases) {
        for (std::uint16_t const weight : { text::WEIGHT_NORMAL, text::WEIGHT_BOLD }) {
            SCOPED_TRACE(std::string(c.text) + " " + std::to_string(weight));
            auto s = settings();
            s.font.weight = weight;
            auto paragraph = Paragraph::make(c.text, s);
            for (auto const& glyph : paragraph->glyphs()) {
                auto const face = text::font_system().face(glyph.font);
                ASSERT_TRUE(face);
                bool const emboldened = (glyph.flags & text::FLAG_SYNTHETIC_BOLD) != 0;
                bool const bold = weight == text::WEIGHT_BOLD;
                EXPECT_EQ(emboldened, bold && !c.has_bold) << face->family;
                if (bold && c.has_bold)
                    EXPECT_GE(face->weight, text::WEIGHT_BOLD) << face->family;
                else
                    EXPECT_LT(face->weight, text::WEIGHT_MEDIUM) << face->family;
            }
        }
    }
}

TEST_F(ParagraphTest, ControlCharactersDrawNothing)
{
    float space = text::measure_line(" ", {}, 16);
    auto paragraph = Paragraph::make("a\tb\r", settings());
    auto const& glyphs = paragraph->glyphs();
    ASSERT_EQ(glyphs.size(), 4u);
    EXPECT_FLOAT_EQ(glyphs[1].advance, 4 * space);
    EXPECT_EQ(glyphs[3].advance, 0);
    EXPECT_EQ(glyphs[1].id, glyphs[3].id);
    EXPECT_NE(glyphs[3].id, 0) << "no missing-glyph box";

    // The C1 controls, two bytes each, as a name pasted from elsewhere may hold them.
    float plain = Paragraph::make("ABCDE", settings())->width();
    for (std::string_view c1 : { "\u0085", "\u009B", "\u0080", "\u009F" }) {
        auto named = Paragraph::make("ABC" + std::string(c1) + "DE", settings());
        SCOPED_TRACE(named->text());
        EXPECT_FLOAT_EQ(named->width(), plain);
        ASSERT_EQ(named->glyphs().size(), 6u);
        EXPECT_EQ(named->glyphs()[3].advance, 0);
        EXPECT_NE(named->glyphs()[3].id, 0) << "no missing-glyph box";
    }
}

// Where a text marks its controls, each but tabs and line breaks draws a glyph of its
// own bytes with width: its face's glyph for the control's picture, else for U+FFFD.
// The caret and a hit step over those bytes. Hidden, the same controls have no width.
TEST_F(ParagraphTest, MarkedControlsShowEachByteTheTextHolds)
{
    using namespace std::string_literals;
    struct Case {
        char const* name;
        std::string text;
        // Each control's byte offset and the picture it shows.
        std::vector<std::pair<std::uint32_t, char32_t>> controls;
        bool rtl { false };
    };
    char32_t const symbol_for_null = U'\u2400', symbol_for_start_of_heading = U'\u2401', symbol_for_delete = U'\u2421',
                   replacement_character = U'\uFFFD'; // C1 controls have no pictures
    Case const cases[] = {
        { "a NUL between words", "Line one\0hidden"s, { { 8, symbol_for_null } } },
        { "four NULs alone", "\0\0\0\0"s, { { 0, symbol_for_null }, { 1, symbol_for_null }, { 2, symbol_for_null }, { 3, symbol_for_null } } },
        { "another C0 control, DEL and a C1 control", "a\x01" "b\x7f" "c\u0085"s,
            { { 1, symbol_for_start_of_heading }, { 3, symbol_for_delete }, { 5, replacement_character } } },
        { "a right-to-left word around a NUL", "\u05E9\u05DC\0\u05D5\u05DD"s, { { 4, symbol_for_null } }, true },
    };
    // The face's glyph for the picture, else for U+FFFD.
    auto drawn_mark = [](text::Glyph const& glyph, char32_t picture) {
        auto const* face = text::detail::face(glyph.font);
        hb_codepoint_t id = 0;
        hb_font_get_nominal_glyph(face->hb_font, face->has_glyph(picture) ? picture : 0xFFFD, &id);
        return id;
    };
    // The system's DejaVu Sans draws the marks itself; the embedded fonts take a fallback.
    for (auto shaping : { text::Shaping::Advanced, text::Shaping::Basic })
        for (auto const* family : { "Inter", "Literata", "DejaVu Sans" })
            for (auto const& c : cases) {
                SCOPED_TRACE(std::string(family) + (shaping == text::Shaping::Basic ? ", basic, " : ", ") + c.name);
                auto hidden_settings = settings(16, 1.3f, std::nullopt, Wrap::Word, family);
                hidden_settings.shaping = shaping;
                auto marked_settings = hidden_settings;
                marked_settings.controls = text::Controls::Marked;
                // Hidden first: the same words shaped both ways keep apart.
                auto const hidden = Paragraph::make(c.text, hidden_settings);
                auto const marked = Paragraph::make(c.text, marked_settings);
                for (auto const [offset, picture] : c.controls) {
                    SCOPED_TRACE(offset);
                    std::size_t end = offset;
                    (void)unicode::decode_utf8(c.text, end);
                    auto at = [&](Paragraph const& p) { return std::find_if(p.glyphs().begin(), p.glyphs().end(), [&](auto const& g) { return g.start == offset; }); };
                    auto const blank = at(*hidden);
                    ASSERT_NE(blank, hidden->glyphs().end());
                    EXPECT_EQ(blank->advance, 0);

                    auto const glyph = at(*marked);
                    ASSERT_NE(glyph, marked->glyphs().end());
                    EXPECT_EQ(glyph->end, end);
                    EXPECT_GT(glyph->advance, 0);
                    EXPECT_NE(glyph->id, 0) << "a mark, not the missing-glyph box";
                    EXPECT_EQ(glyph->id, drawn_mark(*glyph, picture));
                    EXPECT_NE(marked->caret(end).x, marked->caret(offset).x);
                    auto const& line = marked->lines()[0];
                    float const y = line.top + line.height / 2;
                    auto const hit_before = marked->hit_test(glyph->x + glyph->advance * 0.25f, y);
                    auto const hit_after = marked->hit_test(glyph->x + glyph->advance * 0.75f, y);
                    ASSERT_TRUE(hit_before && hit_after);
                    EXPECT_EQ(hit_before->index, c.rtl ? end : offset);
                    EXPECT_EQ(hit_after->index, c.rtl ? offset : end);
                }
            }

    // Tabs and carriage returns draw as they do hidden.
    auto plain = Paragraph::make("a\tb\r", settings());
    auto marked_settings = settings();
    marked_settings.controls = text::Controls::Marked;
    auto marked = Paragraph::make("a\tb\r", marked_settings);
    ASSERT_EQ(marked->glyphs().size(), plain->glyphs().size());
    for (std::size_t i = 0; i < plain->glyphs().size(); ++i) {
        EXPECT_EQ(marked->glyphs()[i].id, plain->glyphs()[i].id);
        EXPECT_EQ(marked->glyphs()[i].advance, plain->glyphs()[i].advance);
    }
}

// A word cut by changes of style keeps the letters it has whole: each glyph is the
// one the word shaped whole in that glyph's style has at the same place, so Arabic
// letters keep their joined forms across the cut.
TEST_F(ParagraphTest, AWordCutByStylesShapesAsAWhole)
{
    text::RunStyle plain, bold, italic, coloured;
    bold.font.weight = text::WEIGHT_SEMIBOLD;
    italic.font.style = text::Style::Italic;
    coloured.color = base::Color { 0, 0, 1, 1 };
    struct Case {
        char const* name;
        std::vector<std::pair<std::string, text::RunStyle>> pieces;
    };
    std::vector<Case> const cases {
        { "bold_inside_an_arabic_word", { { "مر", plain }, { "حب", bold }, { "ا", plain } } },
        { "italic_inside_an_arabic_word", { { "مر", plain }, { "حب", italic }, { "ا", plain } } },
        { "a_link_between_arabic_words", { { "نص", plain }, { "رابط", coloured }, { "نص", plain } } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        text::RichText cut;
        for (auto const& [piece, style] : c.pieces)
            cut.append(piece, style);
        auto drawn = Paragraph::make(cut, settings());
        for (auto const& glyph : drawn->glyphs()) {
            auto const& style = cut.runs.at(glyph.run).style;
            text::RichText whole;
            whole.append(cut.text, { style.font, {}, {}, {} });
            auto reference = Paragraph::make(whole, settings());
            auto same = std::find_if(reference->glyphs().begin(), reference->glyphs().end(),
                [&](text::Glyph const& g) { return g.start == glyph.start; });
            ASSERT_NE(same, reference->glyphs().end());
            EXPECT_EQ(glyph.id, same->id) << "at byte " << glyph.start;
        }
    }
}

TEST_F(ParagraphTest, OffsetsInsideCharactersAreClipped)
{
    std::vector<text::Run> runs { { 0, 2, {} }, { 2, 99, {} } };
    auto paragraph = Paragraph::make("a\xC3\xA9", runs, settings());
    ASSERT_EQ(paragraph->runs().size(), 2u);
    EXPECT_EQ(paragraph->runs()[0].start, 0u);
    EXPECT_EQ(paragraph->runs()[0].end, 1u);
    EXPECT_EQ(paragraph->runs()[1].start, 1u);
    EXPECT_EQ(paragraph->runs()[1].end, 3u);
}

}

// Characters the chosen family lacks come from the system's fonts: CJK from a
// fallback font, emoji from the colour font, other scripts from any installed font
// that has them.
TEST_F(ParagraphTest, MissingCharactersFallBackToSystemFonts)
{
    struct Case {
        char const* text;
        bool color;
    };
    Case const cases[] = {
        { "\xE6\x97\xA5\xE6\x9C\xAC", false },
        { "\xF0\x9F\x99\x82", true },
        { "\u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35", false }, // Thai
        { "\u0928\u092E\u0938\u094D\u0924\u0947", false }, // Devanagari
        { "\uC548\uB155\uD558\uC138\uC694", false }, // Korean
    };
    auto const inter = text::font_system().match({ "Inter" }).font;
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        auto paragraph = Paragraph::make(c.text, settings(18, 1.3f, std::nullopt, Wrap::Word, "Inter"));
        ASSERT_FALSE(paragraph->glyphs().empty());
        for (auto const& glyph : paragraph->glyphs()) {
            EXPECT_NE(glyph.font, inter);
            EXPECT_NE(glyph.id, 0) << "drawn as the missing-glyph box";
            EXPECT_EQ(text::font_system().face(glyph.font)->has_color, c.color);
        }
    }
}

// A mark with no letter of its own, after a space or after a letter of another
// script, draws on a dotted circle as one that opens the text does, from a face that
// has it: never as the missing-glyph box.
TEST_F(ParagraphTest, AMarkWithoutALetterDrawsOnADottedCircle)
{
    struct Case {
        char const* text;
        std::uint32_t mark;
    } const cases[] = {
        { "\u0942\u0938\u093E", 0 }, // opening the text
        { "abc \u0942\u0938\u093E end", 4 }, // after a space
        { "\u0E01\u0942\u0938\u093E", 3 }, // after a Thai letter
        { "\u0915 \u0942\u0938\u093E", 4 }, // after a Devanagari letter and a space
        { "\u0301 opens the line", 0 }, // an accent opening the text
        { "x\u0301 \u0301 mark after space", 4 }, // an accent after a space
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        auto paragraph = Paragraph::make(c.text, settings(18, 1.3f, std::nullopt, Wrap::Word, "Inter"));
        bool circle = false;
        for (auto const& glyph : paragraph->glyphs()) {
            EXPECT_NE(glyph.id, 0) << "drawn as the missing-glyph box at byte " << glyph.start;
            hb_codepoint_t dotted = 0;
            if (glyph.start == c.mark && hb_font_get_nominal_glyph(text::detail::face(glyph.font)->hb_font, 0x25CC, &dotted))
                circle = circle || glyph.id == dotted;
        }
        EXPECT_TRUE(circle);
    }
}

// Wrapping hands each glyph to the visual line that holds its text, in either
// direction, and loses none: a long wrapped paragraph has the glyphs of the same text
// laid out on one line.
TEST_F(ParagraphTest, WrappedLinesTakeEveryGlyphOnce)
{
    struct Case {
        char const* name;
        std::string word;
        text::Shaping shaping;
    };
    // Without spaces a run of one script is one shaped item, broken inside itself.
    Case const cases[] = {
        { "Latin", "notebook ", text::Shaping::Advanced },
        { "Latin without spaces", "notebook", text::Shaping::Advanced },
        { "Hebrew", "\u05E9\u05DC\u05D5\u05DD ", text::Shaping::Advanced },
        { "Hebrew without spaces", "\u05E9\u05DC\u05D5\u05DD", text::Shaping::Advanced },
        { "Latin and Hebrew", "map \u05DE\u05E4\u05D4 ", text::Shaping::Advanced },
        { "Hebrew shaped one character at a time", "\u05E9\u05DC\u05D5\u05DD", text::Shaping::Basic },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text;
        for (int i = 0; i < 300; ++i)
            text += c.word;
        auto wide = settings();
        wide.shaping = c.shaping;
        auto narrow = settings(16, 1.3f, 90, Wrap::WordOrGlyph);
        narrow.shaping = c.shaping;
        auto one_line = Paragraph::make(text, wide);
        auto wrapped = Paragraph::make(text, narrow);
        ASSERT_GT(wrapped->lines().size(), 50u);
        EXPECT_EQ(wrapped->glyphs().size(), one_line->glyphs().size());
        for (auto const& line : wrapped->lines())
            for (auto const& glyph : wrapped->glyphs(line)) {
                EXPECT_GE(glyph.start, line.start);
                EXPECT_LT(glyph.start, line.end);
            }
    }
}
