// Inputs known to make Markdown parsers slow or deep: each must give the right output (the
// time they take is measured in the benchmark), and nesting past the limit stays text.

#include "commonmark/event_dump.hpp"
#include "commonmark/html.hpp"

#include <gtest/gtest.h>

namespace {

// Reserving the full size first avoids repeated growth when the pieces run to many thousands.
std::string repeat(std::string_view text, size_t times)
{
    std::string out;
    out.reserve(text.size() * times);
    for (size_t i = 0; i < times; ++i)
        out += text;
    return out;
}

// Wraps text as a rendered paragraph. It doesn't escape, so callers pass inner as HTML, with
// "&lt;" already in place of "<".
std::string paragraph(std::string_view inner)
{
    return "<p>" + std::string(inner) + "</p>\n";
}

// Searches on from one byte after each hit, so overlapping hits count too: "aa" is found twice in
// "aaa".
size_t count(std::string_view text, std::string_view what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// Large enough that work growing with the square of the input shows: 20000 times 20000 is 400
// million steps.
constexpr size_t N = 20000;

TEST(CommonmarkPathological, InlineRunsGiveTheRightOutput)
{
    struct Case {
        char const* name;
        std::string markdown;
        std::string html;
    };
    // Where the repeated piece ends in a space, the expected HTML has N - 1 copies and a last one
    // without it, because spaces at the end of a paragraph are dropped. The first row nests 40000
    // inline elements and expects each of them, so the limit of 64 levels tested below holds for
    // containers and not for emphasis.
    Case const cases[] = {
        {"nested strong and emphasis", repeat("*a **a ", N) + "b" + repeat(" a** a*", N),
            paragraph(repeat("<em>a <strong>a ", N) + "b" + repeat(" a</strong> a</em>", N))},
        {"emphasis closers without openers", repeat("a_ ", N), paragraph(repeat("a_ ", N - 1) + "a_")},
        {"emphasis openers without closers", repeat("_a ", N), paragraph(repeat("_a ", N - 1) + "_a")},
        {"mismatched openers and closers", repeat("*a_ ", N), paragraph(repeat("*a_ ", N - 1) + "*a_")},
        {"openers and closers in multiples of 3", "a**b" + repeat("c* ", N), paragraph("a**b" + repeat("c* ", N - 1) + "c*")},
        {"link closers without openers", repeat("a]", N), paragraph(repeat("a]", N))},
        {"link openers without closers", repeat("[a", N), paragraph(repeat("[a", N))},
        {"link openers and emphasis closers", repeat("[ a_", N), paragraph(repeat("[ a_", N))},
        {"brackets and parentheses", repeat("[ (](", N), paragraph(repeat("[ (](", N))},
        {"nested brackets", repeat("[", N) + "a" + repeat("]", N), paragraph(repeat("[", N) + "a" + repeat("]", N))},
        {"unclosed inline links", repeat("[a](b", N), paragraph(repeat("[a](b", N))},
        {"unclosed pointy destinations", repeat("[a](<b", N), paragraph(repeat("[a](&lt;b", N))},
        {"unclosed titles", repeat("[a](b \"", N), paragraph(repeat("[a](b &quot;", N - 1) + "[a](b &quot;")},
        {"unclosed comments", repeat("a <!--", N), paragraph(repeat("a &lt;!--", N))},
        {"unclosed processing instructions", repeat("a <?", N), paragraph(repeat("a &lt;?", N))},
        {"unclosed declarations", repeat("a <!A ", N), paragraph(repeat("a &lt;!A ", N - 1) + "a &lt;!A")},
        {"unclosed CDATA", repeat("a <![CDATA[", N), paragraph(repeat("a &lt;![CDATA[", N))},
        {"references to nothing", repeat("[a] ", N), paragraph(repeat("[a] ", N - 1) + "[a]")},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(commonmark::html::render(c.markdown), c.html);
    }
}

// Runs of 1 to 999 backticks, kept apart by "e", make about 500000 bytes. A code span needs a
// closing run of equal length, so a parser that searches the rest of the text for each run does
// the most work here.
TEST(CommonmarkPathological, BacktickStringsOfEveryLength)
{
    std::string markdown;
    for (size_t i = 1; i < 1000; ++i)
        markdown += "e" + std::string(i, '`');
    EXPECT_EQ(commonmark::html::render(markdown), paragraph(markdown)) << "no two strings match, so none is code";
}

// The same label is defined 20000 times, and the definitions leave no output of their own.
TEST(CommonmarkPathological, ManyLinkReferenceDefinitions)
{
    std::string markdown = repeat("[a]: u\n", N) + "[a]\n";
    EXPECT_EQ(commonmark::html::render(markdown), "<p><a href=\"u\">a</a></p>\n");
}

TEST(CommonmarkPathological, ManyFootnotes)
{
    std::string markdown;
    for (size_t i = 0; i < 2000; ++i)
        markdown += "x[^" + std::to_string(i) + "]\n";
    markdown += "\n";
    for (size_t i = 0; i < 2000; ++i)
        markdown += "[^" + std::to_string(i) + "]: n\n";
    std::string html = commonmark::html::render(markdown, commonmark::Options {.footnotes = true});
    // The closing ">" ties the pattern to the attribute that ends a reference's tag; the links
    // back use other attribute names and aren't counted.
    EXPECT_EQ(count(html, "data-footnote-ref>"), 2000u);
    EXPECT_EQ(count(html, "<li id=\"fn-"), 2000u);
}

TEST(CommonmarkPathological, TablePaddingIsBounded)
{
    // A wide header over many one-cell rows would pad every row to the full width.
    std::string wide = repeat("|a", 3000) + "|\n" + repeat("|-", 3000) + "|\n" + repeat("x\n", 3000);
    // Full padding would give 3000 times 3000, or 9 million cells, from about 18000 bytes. The two
    // bounds leave the exact allowance open: more than 3000 cells means that at least two body
    // rows were made.
    std::string html = commonmark::html::render(wide, commonmark::Options {.tables = true});
    EXPECT_LT(count(html, "<td>"), 100000u);
    EXPECT_GT(count(html, "<td>"), 3000u);
    EXPECT_NE(html.find("</table>\n<p>x\nx"), std::string::npos) << "the rows past the allowance are a paragraph";

    // An ordinary table with short rows keeps every row.
    std::string narrow = "| a | b | c |\n|---|---|---|\n" + repeat("x\n", 3000);
    // The header row and 3000 body rows. Padding to three columns makes just 9000 cells, so the
    // allowance must not cut a table like this.
    EXPECT_EQ(count(commonmark::html::render(narrow, commonmark::Options {.tables = true}), "<tr>"), 3001u);
}

TEST(CommonmarkPathological, RepeatedReferencesAreBounded)
{
    // Each use repeats the 10000-byte destination; the repeats stop at 100000 bytes.
    std::string markdown = "[a]: " + std::string(10000, 'u') + "\n\n" + repeat("[a] ", 10000);
    std::string html = commonmark::html::render(markdown);
    // Ten uses at 10000 bytes each reach the 100000. The other 9990 stay as the literal "[a]",
    // which a rendered link doesn't contain, so the two counts together cover every use.
    EXPECT_EQ(count(html, "<a href="), 10u);
    EXPECT_EQ(count(html, "[a]"), 10000u - 10u);
}

TEST(CommonmarkDepth, ContainersPastTheLimitStayText)
{
    // 64 levels open; the markers past them are the deepest paragraph's text.
    std::string quotes = commonmark::html::render(repeat(">", N) + " a\n");
    EXPECT_EQ(count(quotes, "<blockquote>"), 64u);
    EXPECT_EQ(count(quotes, "</blockquote>"), 64u);
    // The N - 64 = 19936 markers left over appear escaped in one paragraph, so no input is lost at
    // the limit.
    EXPECT_NE(quotes.find("<p>" + repeat("&gt;", N - 64) + " a</p>"), std::string::npos);

    // Item i is indented by 2 * i spaces, the width of "* ", which puts each item inside the one
    // before. That asks for 200 levels, one per line.
    std::string lists;
    for (size_t i = 0; i < 200; ++i)
        lists += std::string(2 * i, ' ') + "* a\n";
    std::string html = commonmark::html::render(lists);
    EXPECT_EQ(count(html, "<ul>"), 64u);
    EXPECT_EQ(count(html, "</ul>"), 64u);

    // Here a single line asks for 1000 levels; 64 open and the other 936 markers stay as text.
    std::string inline_lists = commonmark::html::render(repeat("- ", 1000) + "a\n");
    EXPECT_EQ(count(inline_lists, "<li>"), 64u);
    EXPECT_NE(inline_lists.find(repeat("- ", 1000 - 64) + "a"), std::string::npos);
}

// A text over 4 GiB is read as documents one after another; a small window shows it.
TEST(CommonmarkLimits, TextPastTheSizeLimitGoesOnAsTheNextDocument)
{
    // The window takes the place of the parser's size limit, so a few bytes are enough to reach
    // the split.
    struct Case {
        char const* name;
        std::string markdown;
        size_t window;
        std::string events;
    };
    // Ranges count from the start of the whole text, not of each document. In the first row the
    // window of 9 ends right after the blank line, so the second document starts at 9 and its
    // paragraph is [9,14). Without a line feed in reach, the cut falls at the window itself: ten
    // letters with a window of 4 give pieces of 4, 4 and 2.
    Case const cases[] = {
        {"each document ends after its last line feed", "# a\n> b\n\npara\n", 9,
            "+Heading{1}[0,4) text'a'[2,3) -Heading +BlockQuote[4,8) +Paragraph[6,8) text'b'[6,7) -Paragraph -BlockQuote +Paragraph[9,14) text'para'[9,13) -Paragraph"},
        {"a list open at the end ends there", "- a\n- b\n- c\n", 8,
            "+List{tight}[0,8) +Item[0,4) text'a'[2,3) -Item +Item[4,8) text'b'[6,7) -Item -List +List{tight}[8,12) +Item[8,12) text'c'[10,11) -Item -List"},
        {"a line longer than the window is cut", "abcdefghij", 4,
            "+Paragraph[0,4) text'abcd'[0,4) -Paragraph +Paragraph[4,8) text'efgh'[4,8) -Paragraph +Paragraph[8,10) text'ij'[8,10) -Paragraph"},
        {"definitions reach only their own document", "[x]: /u\n[x]\n", 8,
            "+Paragraph[8,12) text'[x]'[8,11) -Paragraph"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        commonmark::Parser parser(c.markdown, {}, c.window);
        EXPECT_EQ(parser.text(), c.markdown);
        EXPECT_EQ(test::dump_events(parser), c.events);
    }
}

TEST(CommonmarkBytes, InvalidUtf8AndNulAreSafe)
{
    struct Case {
        char const* name;
        std::string markdown;
        std::string html;
    };
    // Invalid bytes come out unchanged, while NUL becomes U+FFFD. The NUL row passes the length 3,
    // since a plain literal would end at the NUL. Its expected text is split before "b" because b
    // is a hex digit and would be read as part of the escape before it.
    Case const cases[] = {
        {"cut-off sequences next to delimiters", "\xE2\x82*a*\xC3", paragraph("\xE2\x82<em>a</em>\xC3")},
        {"stray continuation bytes", "\x80\x80_a_\xBF", paragraph("\x80\x80_a_\xBF")},
        {"invalid label bytes", "[\xFF\xFE]\n\n[\xFF\xFE]: /u\n", paragraph("<a href=\"/u\">\xFF\xFE</a>")},
        {"a lone lead byte at the end", "*a*\xF0", paragraph("<em>a</em>\xF0")},
        {"NUL becomes the replacement character", std::string("a\0b", 3), paragraph("a\xEF\xBF\xBD" "b")},
        {"numeric reference to NUL", "&#0;", paragraph("\xEF\xBF\xBD")},
        {"reference past Unicode", "&#x110000;", paragraph("\xEF\xBF\xBD")},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(commonmark::html::render(c.markdown), c.html);
    }
}

} // namespace
