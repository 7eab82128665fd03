/*
 * Tests the writing of a block's text and style spans as inline Markdown. Cases are lists of
 * styled runs, which block_of joins into a paragraph block for write_spans. Some tests compare the
 * result with an exact string, others also parse it and compare the block that comes back, since a
 * rendering is of use only if it reads as the same text. The last test looks at the order of the
 * style markers alone.
 */
#include "note/markdown/inline.hpp"
#include "note/markdown/inline/common.hpp"

#include "note/markdown.hpp"

#include <gtest/gtest.h>

using namespace note;
using doc::Block;
using doc::BlockKind;
using doc::Span;

namespace {

// A piece of text in one style, the short form in which the cases below are written. Letters
// combine in any order, so "bi" is bold italic and an empty style is plain text.
struct StyledRun {
    std::string text;
    std::string style; // letters: b bold, i italic, s strike, c code, r raw, u italic of "_"
    // An address, or "[[" and a page name without the closing brackets for a wiki link: "[[Page"
    // is written as [[Page]] when the text is the name too. Empty means no link.
    std::string link;
};

// Joins the runs into a paragraph whose spans lie end to end and cover the whole text. Each run
// gives exactly one span: neighbours of the same style are not merged, which matters where spans
// are compared with those of a parsed block.
Block block_of(std::vector<StyledRun> const& runs)
{
    std::string text;
    std::vector<Span> spans;
    for (auto const& run : runs) {
        text += run.text;
        Span span;
        // Span lengths count bytes, not characters: a no-break space in UTF-8 adds 2.
        span.len = run.text.size();
        span.style.bold = run.style.find('b') != std::string::npos;
        span.style.italic = run.style.find('i') != std::string::npos;
        span.style.strikethrough = run.style.find('s') != std::string::npos;
        span.style.code = run.style.find('c') != std::string::npos;
        span.style.raw = run.style.find('r') != std::string::npos;
        // This only records which mark the italic was written with. It does not make the text
        // italic, so the cases give "u" together with "i".
        span.style.underscore = run.style.find('u') != std::string::npos;
        // Without a link the field stays unset, rather than holding a link to an empty address.
        if (!run.link.empty())
            span.style.link = doc::share(run.link);
        spans.push_back(std::move(span));
    }
    return Block::make(BlockKind::paragraph(), std::move(text), std::move(spans));
}

}

// Compares exact strings, written with an empty prefix for later lines. Escapes are expected only
// where a character would otherwise be read as Markdown: "a*b" needs a backslash, "a * b" does
// not, since an asterisk between spaces opens nothing.
TEST(NoteInlineWriteSpans, WritesStylesAndEscapes)
{
    struct Case {
        char const* name;
        std::vector<StyledRun> runs;
        std::string_view markdown;
    };
    // White space decides much here. A plain space between two bold runs goes inside the bold,
    // giving **a b**, while a bold space before plain text moves out of it, giving **a** c,
    // because a closing mark after a space would not close. Underscores give way to asterisks
    // inside a word, where they open no emphasis: "x" and an italic "y" become x*y*. White space
    // that indents a line would be lost on reading, so it becomes a character reference, as in
    // &#9; for a tab.
    std::vector<Case> const cases {
        { "empty", {}, "" },
        { "plain space inside bold", { { "a", "b", "" }, { " ", "", "" }, { "b", "b", "" } }, "**a b**" },
        { "bold space before plain", { { "a ", "b", "" }, { "c", "", "" } }, "**a** c" },
        { "italic", { { "x", "", "" }, { "y", "i", "" } }, "x*y*" },
        { "italic of underscores", { { "x ", "", "" }, { "y", "iu", "" }, { " and ", "", "" }, { "z", "i", "" } }, "x _y_ and *z*" },
        { "italic of underscores in bold", { { "a ", "b", "" }, { "b", "biu", "" }, { " c", "b", "" } }, "**a _b_ c**" },
        { "italic of underscores inside a word", { { "x", "", "" }, { "y", "iu", "" } }, "x*y*" },
        { "strike and code", { { "gone", "s", "" }, { " and ", "", "" }, { "a b", "c", "" } }, "~~gone~~ and `a b`" },
        { "underscore inside a word", { { "snake_case", "", "" } }, "snake_case" },
        { "underscore at word edges", { { "_a b_", "", "" } }, "\\_a b\\_" },
        { "asterisk between spaces", { { "a * b", "", "" } }, "a * b" },
        { "asterisk inside a word", { { "a*b", "", "" } }, "a\\*b" },
        { "asterisk at line start", { { "* a", "", "" } }, "\\* a" },
        { "ordered marker at line start", { { "1. not a list", "", "" } }, "1\\. not a list" },
        { "parenthesis marker at line start", { { "12) x", "", "" } }, "12\\) x" },
        { "hash word at line start", { { "#tag here", "", "" } }, "#tag here" },
        { "lone hash at line start", { { "# not a heading", "", "" } }, "\\# not a heading" },
        { "hash in the middle", { { "a # b", "", "" } }, "a # b" },
        { "quote marker at line start", { { ">x", "", "" } }, "\\>x" },
        { "a line that would be a table's delimiter row", { { "|a|\n|-|", "", "" } }, "|a|\n\\|-|" },
        { "brackets and backslash", { { "[a] \\ ~", "", "" } }, "\\[a\\] \\\\ \\~" },
        { "entity lookalike", { { "&amp; & x", "", "" } }, "\\&amp; & x" },
        { "tag lookalike", { { "a <b and < c", "", "" } }, "a \\<b and < c" },
        { "link", { { "site", "", "https://e.com" } }, "[site](https://e.com)" },
        { "link with a space", { { "x", "", "a b" } }, "[x](<a b>)" },
        { "link with angle brackets", { { "x", "", "a<b>" } }, "[x](<a\\<b\\>>)" },
        { "wiki link by name", { { "Page", "", "[[Page" } }, "[[Page]]" },
        { "wiki link with a label", { { "the page", "", "[[Page" } }, "[[Page|the page]]" },
        { "bold link", { { "x", "b", "https://e.com" } }, "[**x**](https://e.com)" },
        { "empty line inside", { { "a\n\nb", "", "" } }, "a\n\\\nb" },
        { "line break", { { "a \n b", "", "" } }, "a\nb" },
        { "edge white space dropped", { { "  a  ", "", "" } }, "a" },
        { "a tab indenting the text kept", { { "  \t  a\t", "", "" } }, "&#9;  a" },
        { "a tab indenting a later line kept", { { "a\n\tb", "", "" } }, "a\n&#9;b" },
        { "a tab ending a line dropped", { { "a\t\nb", "", "" } }, "a\nb" },
        { "a tab indenting bold text", { { "\t", "", "" }, { "b", "b", "" } }, "&#9;**b**" },
        { "no-break spaces indenting a line kept", { { "\u00A0\u00A0\u00A0\u00A0a", "", "" } }, "&nbsp;&nbsp;&nbsp;&nbsp;a" },
        { "a line of a no-break space and a space", { { "a\n\u00A0 \nb", "", "" } }, "a\n&nbsp;\nb" },
        { "a no-break space inside a line stays a character", { { "a\u00A0b", "", "" } }, "a\u00A0b" },
        { "code with a backtick", { { "`a", "c", "" } }, "`` `a ``" },
        { "code padded by spaces", { { "x", "", "" }, { " a ", "c", "" }, { "y", "", "" } }, "x`  a  `y" },
        { "raw stays as written", { { "![i](p.png)", "r", "" }, { " *", "", "" } }, "![i](p.png) *" },
        { "space keeps the outer style both sides share", { { "a", "bi", "" }, { " ", "", "" }, { "b", "b", "" } }, "***a* b**" },
        { "space inside a link", { { "a", "b", "x" }, { " ", "", "" }, { "b", "", "x" } }, "[**a** b](x)" },
        { "emphasis closes before space", { { "a", "i", "" }, { " ", "i", "" }, { "b", "", "" } }, "*a* b" },
        { "italic around bold keeps its spaces", { { "foo ", "i", "" }, { "bar", "bi", "" }, { " baz", "i", "" } }, "*foo **bar** baz*" },
        { "strike around bold keeps its spaces", { { "a ", "s", "" }, { "b", "bs", "" }, { " c", "s", "" } }, "~~a **b** c~~" },
        { "the style that lasts longer opens first", { { "foo", "bi", "" }, { " bar", "i", "" } }, "***foo** bar*" },
        { "a link inside italic", { { "foo ", "i", "" }, { "bar", "i", "/url" } }, "*foo [bar](/url)*" },
        { "code keeps its space at the text's start", { { " a", "c", "" } }, "` a`" },
        { "code keeps its space at a line's start", { { "x\n", "", "" }, { " a", "c", "" } }, "x\n` a`" },
        { "code keeps its space at a line's end", { { "a ", "c", "" }, { "\nx", "", "" } }, "`a `\nx" },
        { "link with a backslash", { { "x", "", "a\\[b" } }, "[x](<a\\\\[b>)" },
        { "a wiki label as it stands", { { "&b *c* \\", "", "[[a" } }, "[[a|&b *c* \\]]" },
    };
    for (auto const& c : cases) {
        // Names the case in a failure message; the check below does not stop the loop, so the
        // later cases still run.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(markdown::inline_::write_spans(block_of(c.runs), {}), c.markdown);
    }
}

// Where one rendering does not read back, the next is tried: more escapes, then
// fewer styles (an italic dash inside a word cannot be written at all).
TEST(NoteInlineWriteSpans, FallsBackToRenderingsThatReadBack)
{
    struct Case {
        char const* name;
        std::vector<StyledRun> runs;
        std::string_view markdown;
    };
    // In foo*-*bar the first asterisk stands between a letter and punctuation, where it cannot
    // open emphasis, so the dash is written plain. In ~~a~~.b the marks stand against the letter
    // they style and do work, so the strike stays.
    std::vector<Case> const cases {
        { "punctuation inside a word gives up its style", { { "foo", "", "" }, { "-", "i", "" }, { "bar", "", "" } }, "foo-bar" },
        { "plain punctuation beside a styled letter", { { "a", "s", "" }, { ".", "", "" }, { "b", "", "" } }, "~~a~~.b" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto const block = block_of(c.runs);
        std::string const written = markdown::inline_::write_spans(block, {});
        EXPECT_EQ(written, c.markdown);
        auto const back = markdown::parse(written);
        ASSERT_EQ(back.blocks.size(), 1u);
        // Only the text is compared, not the spans: the italic of the first case is given up and
        // cannot come back.
        EXPECT_EQ(back.blocks[0]->text, block.text);
    }
}

// Where the styles around a link or an image cannot be written, the styles go and the
// link, the wiki link or the image stays, with the styles of the rest of the text.
TEST(NoteInlineWriteSpans, GivesUpStylesBeforeLinks)
{
    struct Case {
        char const* name;
        std::vector<StyledRun> runs;
        std::string_view markdown;
    };
    std::vector<Case> const cases {
        { "a bold wiki link with a letter after it",
            { { "Settings", "b", "[[Settings" }, { "s and ", "", "" }, { "General", "b", "" } }, "[[Settings]]s and **General**" },
        { "a bold wiki link after a letter", { { "x", "", "" }, { "Page", "b", "[[Page" } }, "x[[Page]]" },
        { "a label in part bold", { { "our", "b", "[[Credits" }, { " team", "", "[[Credits" }, { "s", "", "" } },
            "**[[Credits|our]]** [[Credits|team]]s" },
        { "a bold link inside a word", { { "x", "", "" }, { "site", "b", "https://e.com" }, { "-", "i", "" }, { "y", "", "" } },
            "x[**site**](https://e.com)-y" },
        { "a bold image between letters", { { "x", "", "" }, { "![[image.png]]", "br", "" }, { "y", "", "" } }, "x![[image.png]]y" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto const block = block_of(c.runs);
        std::string const written = markdown::inline_::write_spans(block, {});
        EXPECT_EQ(written, c.markdown);
    }
}

TEST(NoteInlineWriteSpans, ContinuesLinesWithThePrefix)
{
    // The prefix follows the line feed and is not put before the first line, so whoever passes it
    // has to write that one.
    EXPECT_EQ(markdown::inline_::write_spans(block_of({ { "a\nb", "", "" } }), "> "), "a\n> b");
}

// Every generated rendering must read back as the text and styles it was made from.
TEST(NoteInlineWriteSpans, ReadsBackExactly)
{
    // Neighbouring runs differ in style in each case, because the spans are compared one to one
    // with those the parser returns.
    std::vector<std::vector<StyledRun>> const cases {
        { { "mixed ", "", "" }, { "bold", "b", "" }, { " and ", "", "" }, { "italic", "i", "" }, { ".", "", "" } },
        { { "nested ", "b", "" }, { "both", "bi", "" }, { " end", "b", "" } },
        { { "see ", "", "" }, { "the docs", "", "https://e.com/a_b" }, { " now", "", "" } },
        { { "a", "s", "" }, { "b", "", "" }, { "c", "s", "" } },
        { { "price: 5 * 3 = 15, 2*x, a_b, *, _, `x`", "", "" } },
        { { "tab\there", "", "" } },
        { { "\u00A0\u00A0indented\u00A0", "", "" } },
        { { "a\n\u00A0\nb", "", "" } },
        { { "Ünïcödé", "b", "" }, { " ", "", "" }, { "漢字", "i", "" } },
    };
    for (auto const& runs : cases) {
        auto const block = block_of(runs);
        SCOPED_TRACE(block.text);
        std::string const written = markdown::inline_::write_spans(block, {});
        auto const back = markdown::parse(written);
        // Guards the access to the first block below; a failure here ends the test, the remaining
        // cases included.
        ASSERT_EQ(back.blocks.size(), 1u) << written;
        EXPECT_EQ(back.blocks[0]->text, block.text) << written;
        // The text would match even if a style had been dropped on the way, so the spans are
        // compared as well.
        EXPECT_EQ(back.blocks[0]->spans, block.spans) << written;
    }
}

TEST(NoteInlineStyleMarkers, OpenOutermostFirst)
{
    doc::SpanStyle style;
    style.link = doc::share("x");
    style.bold = true;
    style.strikethrough = true;
    style.code = true;
    auto const markers = markdown::inline_::style_markers(style);
    using Kind = markdown::inline_::Marker::Kind;
    // The indexing below needs three entries, so a different count stops the test.
    ASSERT_EQ(markers.size(), 3u);
    EXPECT_EQ(markers[0].kind, Kind::Link);
    EXPECT_EQ(markers[1].kind, Kind::Bold);
    EXPECT_EQ(markers[2].kind, Kind::Strike);
}
