/*
 * Checks how a block of a note is cut into styled runs and what each run looks like: its mark,
 * colour, size, weight and font. A test parses a line of Markdown or builds a block by hand, lays
 * it out, and compares two lists that go side by side: the page's own RunStyle entries in
 * laid.runs, and the runs of the paragraph, which hold the byte ranges and the font. Where a block
 * has text, index i means the same run in both.
 */
#include "page_fixture.hpp"

#include "note/page/alert_colors.hpp"
#include "note/page/block_text.hpp"

namespace {

using note::doc::Block;
using note::doc::BlockKind;
using note::doc::Span;
using note::page::CalloutRole;
using note::page::layout_block;
using note::page::MARK_DATE;
using note::page::MARK_NONE;
using note::page::MARK_TAG;
using note::page::NoteFont;
using note::page::RunStyle;
using theme::ColorRole;
using theme::role;
using BlockText = test::PageTest;

note::page::LaidBlock lay(Block const& b, CalloutRole callout = {}, bool marker_hidden = false, NoteFont font = NoteFont::Sans)
{
    return layout_block(b, 600, font, theme::CURRENT, callout, marker_hidden);
}

Block first_block(std::string_view markdown)
{
    // Copies the block out before the parsed document, a temporary, is gone. at() throws if the
    // Markdown gives no block.
    return *note::markdown::parse(markdown).blocks.at(0);
}

// The texts of the runs, as the paragraph holds them.
std::vector<std::string> run_texts(note::page::LaidBlock const& laid)
{
    std::vector<std::string> out;
    // The ranges are bytes of the paragraph's own text, which is not always the text as typed: a
    // callout title reads "Warning" where the note has "warning".
    for (auto const& run : laid.paragraph->runs())
        out.emplace_back(laid.paragraph->text().substr(run.start, run.end - run.start));
    return out;
}

TEST_F(BlockText, TagsAndDateTokensAreMarked)
{
    // texts and marks go by run: entry i of both describes run i.
    struct Case {
        std::string markdown;
        std::vector<std::string> texts;
        std::vector<std::uint8_t> marks;
    };
    // The first two cases differ in the kind of block. A date token is marked, and cut into a run
    // of its own, only in the to-do item; in the plain paragraph it stays inside the run of the
    // text around it. The words of a link keep MARK_NONE even where they hold a "#".
    std::vector<Case> const cases {
        { "see #work @due(2026-01-02) now", { "see ", "#work", " @due(2026-01-02) now" }, { MARK_NONE, MARK_TAG, MARK_NONE } },
        { "- [ ] call #work @due(2026-01-02)", { "call ", "#work", " ", "@due(2026-01-02)" }, { MARK_NONE, MARK_TAG, MARK_NONE, MARK_DATE } },
        { "[a #tag link](x) #real", { "a #tag link", " ", "#real" }, { MARK_NONE, MARK_NONE, MARK_TAG } },
        { "[[#Supported types]]", { "#Supported types" }, { MARK_NONE } },
        { "- **[[#Tags]]**", { "#Tags" }, { MARK_NONE } },
        // A "#" of code is the code's own.
        { "run `#tag` then #real", { "run ", "#tag", " then ", "#real" }, { MARK_NONE, MARK_NONE, MARK_NONE, MARK_TAG } },
        { "- [ ] fix `x #tag`", { "fix ", "x #tag" }, { MARK_NONE, MARK_NONE } },
        // A "#" written escaped or as a reference opens no tag, as the notebook reads it.
        { "see \\#esc and #real", { "see ", "#", "esc and ", "#real" }, { MARK_NONE, MARK_NONE, MARK_NONE, MARK_TAG } },
        { "see &#35;ref and &num;name", { "see ", "#", "ref and ", "#", "name" }, { MARK_NONE, MARK_NONE, MARK_NONE, MARK_NONE, MARK_NONE } },
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.markdown);
        auto const laid = lay(first_block(c.markdown));
        EXPECT_EQ(run_texts(laid), c.texts);
        std::vector<std::uint8_t> marks;
        for (RunStyle const& r : laid.runs)
            marks.push_back(r.mark);
        EXPECT_EQ(marks, c.marks);
    }
}

TEST_F(BlockText, RunColours)
{
    struct Case {
        std::string markdown;
        // Index of the run to look at: "[a link](x) #tag" gives "a link", " " and "#tag", so 2 is
        // the tag.
        std::size_t run;
        ColorRole color;
    };
    // Where two rules meet, one has to win: a struck link is muted and loses the link's accent,
    // and a "#tag" inside a link takes the accent and not the muted colour of a tag.
    std::vector<Case> const cases {
        { "- [ ] x @due(2026-01-02)", 1, ColorRole::Accent },
        { "[a #tag link](x)", 0, ColorRole::Accent },
        { "[a link](x) #tag", 2, ColorRole::Muted },
        { "~~[struck](x)~~", 0, ColorRole::Muted },
        { "> a quote", 0, ColorRole::Muted },
        { "- [x] done", 0, ColorRole::Muted },
        { "plain", 0, ColorRole::Text },
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.markdown);
        auto const laid = lay(first_block(c.markdown));
        // Ends the test here, since the index below would otherwise run past the end.
        ASSERT_LT(c.run, laid.runs.size());
        EXPECT_EQ(laid.runs[c.run].color, role(c.color));
    }
}

TEST_F(BlockText, CodeBlockRunsFollowItsTokens)
{
    struct Case {
        std::string markdown;
        std::vector<std::string> texts;
        std::vector<ColorRole> colors;
    };
    // What lies between two coloured tokens becomes one run in the text colour, spaces included: "
    // x " is a single run, and so is the space between "=" and "1".
    std::vector<Case> const cases {
        { "```rust\nlet x = 1;\n```", { "let", " x ", "=", " ", "1", ";" },
            { ColorRole::Keyword, ColorRole::Text, ColorRole::Punctuation, ColorRole::Text, ColorRole::Number, ColorRole::Punctuation } },
        // An unknown or missing language leaves the block in the text colour.
        { "```nosuch\nlet x = 1;\n```", { "let x = 1;" }, { ColorRole::Text } },
        { "```\nlet x = 1;\n```", { "let x = 1;" }, { ColorRole::Text } },
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.markdown);
        auto const laid = lay(first_block(c.markdown));
        EXPECT_EQ(run_texts(laid), c.texts);
        std::vector<theme::Color> colors;
        for (RunStyle const& r : laid.runs) {
            colors.push_back(r.color);
            // The whole code block is one span, so the runs of its tokens all point to span 0. The
            // code flag belongs to inline code and stays off here.
            EXPECT_EQ(r.span, 0u);
            EXPECT_EQ(r.size, 13.5f);
            EXPECT_FALSE(r.code);
        }
        std::vector<theme::Color> expected;
        for (ColorRole r : c.colors)
            expected.push_back(role(r));
        EXPECT_EQ(colors, expected);
        // Runs in the block's own colour carry none, so they take the paragraph's default.
        auto const& runs = laid.paragraph->runs();
        // The EXPECT_EQ above does not end the test, so the loop has to keep within both lengths
        // itself.
        for (std::size_t i = 0; i < runs.size() && i < c.colors.size(); ++i) {
            EXPECT_EQ(runs[i].style.font.family, "monospace");
            EXPECT_EQ(runs[i].style.color.has_value(), c.colors[i] != ColorRole::Text);
        }
    }
}

TEST_F(BlockText, RawSpanInCommentColourAndMonospace)
{
    // Built by hand with one span of 10 bytes, the length of the whole text. Both flags are set to
    // see which decides: raw gives the colour, where strikethrough alone would mute the text, and
    // the strike itself is kept.
    Block b = Block::make(BlockKind::paragraph(), "![](a.png)", { Span { 10, { .strikethrough = true, .raw = true } } });
    auto const laid = lay(b);
    ASSERT_EQ(laid.runs.size(), 1u);
    EXPECT_EQ(laid.runs[0].color, role(ColorRole::Comment));
    EXPECT_TRUE(laid.runs[0].strike);
    EXPECT_EQ(laid.paragraph->runs()[0].style.font.family, "monospace");
}

TEST_F(BlockText, WeightsAndSizes)
{
    auto const para = lay(first_block("**bold** `code`"));
    ASSERT_EQ(para.runs.size(), 3u);
    EXPECT_EQ(para.paragraph->runs()[0].style.font.weight, text::WEIGHT_SEMIBOLD);
    // 15 is the body size, and inline code is set at 0.88 of it, about 13.2.
    EXPECT_EQ(para.runs[2].size, 15 * 0.88f);
    EXPECT_TRUE(para.runs[2].code);
    EXPECT_EQ(para.paragraph->runs()[2].style.font.family, "monospace");

    auto const heading = lay(first_block("## A **b**"));
    // The same bold span is semibold in a paragraph and bold in a heading.
    EXPECT_EQ(heading.paragraph->runs()[1].style.font.weight, text::WEIGHT_BOLD);
    EXPECT_EQ(heading.line_height, 22 * 1.6f);

    Block const h5 = first_block("##### five");
    auto const style = note::page::block_text_style(h5, false, NoteFont::Sans);
    // An h5 is no larger than body text, so its weight has to set it apart.
    EXPECT_EQ(style.size, 15);
    EXPECT_EQ(style.font.weight, text::WEIGHT_SEMIBOLD);

    EXPECT_EQ(note::page::block_text_style(first_block("body"), false, NoteFont::Mono).font.family, "monospace");
    // Code stays monospace whatever font the note uses, here a serif one.
    auto const code = note::page::block_text_style(first_block("```\nx\n```"), false, NoteFont::Serif);
    EXPECT_EQ(code.font.family, "monospace");
    EXPECT_EQ(code.size, 13.5f);
    EXPECT_EQ(note::page::block_text_style(first_block("body"), false, NoteFont::Serif).font.family, "Literata");
}

TEST_F(BlockText, CalloutMarkerAsTitleOrAsTyped)
{
    Block const b = first_block("> [!warning]\n> careful");
    CalloutRole const header { note::page::ROLE_HEADER, 1, static_cast<std::uint8_t>(note::alert::AlertKind::Warning) };
    theme::Color const callout = note::page::alert_colors(note::alert::AlertKind::Warning, theme::current_palette());

    auto const hidden = lay(b, header, true);
    ASSERT_GE(hidden.runs.size(), 4u);
    EXPECT_EQ(run_texts(hidden)[0], "[!");
    EXPECT_EQ(run_texts(hidden)[1], "Warning");
    EXPECT_EQ(run_texts(hidden)[2], "]");
    // The brackets are not cut from the text but made tiny and transparent. As "Warning" is as
    // long as "warning", the marker takes 10 bytes in both forms, and offsets after it do not
    // shift when the marker is shown or hidden.
    for (std::size_t i : { 0, 2 }) {
        EXPECT_EQ(hidden.runs[i].size, 0.01f);
        EXPECT_EQ(hidden.runs[i].color.a, 0);
    }
    EXPECT_EQ(hidden.runs[1].color, callout);
    EXPECT_EQ(hidden.paragraph->runs()[1].style.font.weight, text::WEIGHT_SEMIBOLD);

    auto const typed = lay(b, header, false);
    EXPECT_EQ(run_texts(typed)[1], "warning");
    for (std::size_t i : { 0, 1, 2 })
        EXPECT_EQ(typed.runs[i].color, callout);
    EXPECT_EQ(typed.paragraph->runs()[0].style.font.weight, text::WEIGHT_NORMAL);
    // Text after the marker has the ordinary text colour, unlike a plain quote, which is muted.
    EXPECT_EQ(typed.runs[3].color, role(ColorRole::Text));
}

TEST_F(BlockText, EmptyTextAndTrailingLineFeed)
{
    auto const empty = lay(Block::plain(BlockKind::paragraph(), ""));
    // With no text there is no RunStyle at all, while the paragraph keeps one run and one line, so
    // here the two lists differ in length.
    EXPECT_TRUE(empty.runs.empty());
    EXPECT_EQ(empty.paragraph->runs().size(), 1u);
    EXPECT_EQ(empty.paragraph->lines().size(), 1u);

    auto const feed = lay(Block::plain(BlockKind::paragraph(), "abc\n"));
    EXPECT_EQ(feed.runs.size(), 2u);
    // The final line feed opens a second line, which is as tall as the first although nothing
    // stands on it.
    ASSERT_EQ(feed.paragraph->lines().size(), 2u);
    EXPECT_EQ(feed.paragraph->lines()[1].height, feed.paragraph->lines()[0].height);
}

}
