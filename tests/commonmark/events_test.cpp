// The events and byte ranges that the note model, the todo scan, link rewriting, the note
// page and the exports read, as tables of whole streams (see event_dump.hpp for the form).

#include "commonmark/event_dump.hpp"

#include <gtest/gtest.h>

namespace {

using commonmark::Options;

// A case is a name for the trace, the text to parse and the dump expected of it. Ranges in the
// dump are half-open byte offsets into the markdown, so characters outside ASCII would count with
// all their bytes. The markdown ends at its first zero byte, so no case can hold one.
struct Case {
    char const* name;
    char const* markdown;
    char const* events;
};

// Compares whole dumps, so an extra, missing or reordered event fails the case as surely as a
// wrong range does.
void check(Options options, std::initializer_list<Case> cases)
{
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(test::dump_events(c.markdown, options), c.events);
    }
}

TEST(CommonmarkEvents, BlocksCoverTheirLines)
{
    // A block's range runs to the end of its last line with the line feed, while its text stops
    // before it: "# H #\n" is [0,6) and its "H" is [2,3). A tight item holds its text directly,
    // but a loose one wraps it in a Paragraph. In the quote, the soft break [3,6) takes in the
    // line feed and the next line's "> ". The table's short row is filled up with an empty cell at
    // [25,25), the end of the row.
    check(Options::notes(), {
        {"paragraph and heading", "# H #\n\nSet\n===\n",
            "+Heading{1}[0,6) text'H'[2,3) -Heading +Heading{1}[7,15) text'Set'[7,10) -Heading"},
        {"nested list on one line", "- - a",
            "+List{tight}[0,5) +Item[0,5) +List{tight}[2,5) +Item[2,5) text'a'[4,5) -Item -List -Item -List"},
        {"ordered list from 7, loose", "7. a\n\n8. b\n",
            "+List{ordered 7}[0,11) +Item[0,5) +Paragraph[3,5) text'a'[3,4) -Paragraph -Item +Item[6,11) +Paragraph[9,11) text'b'[9,10) -Paragraph -Item -List"},
        {"quote", "> a\n> b\n", "+BlockQuote[0,8) +Paragraph[2,8) text'a'[2,3) soft[3,6) text'b'[6,7) -Paragraph -BlockQuote"},
        {"fenced code: a text per line with its line feed", "```rust x\nfn\nmain\n```\n",
            "+CodeBlock{fenced 'rust x'}[0,22) text'fn\\n'[10,13) text'main\\n'[13,18) -CodeBlock"},
        {"indented code", "    code\n    more\n", "+CodeBlock[0,18) text'code\\n'[4,9) text'more\\n'[13,18) -CodeBlock"},
        {"HTML block", "<div>\nhi\n</div>\n\np",
            "+HtmlBlock[0,16) html'<div>\\n'[0,6) html'hi\\n'[6,9) html'</div>\\n'[9,16) -HtmlBlock +Paragraph[17,18) text'p'[17,18) -Paragraph"},
        {"rule", "***\n", "rule[0,4)"},
        {"link reference definitions give no events", "[a]: /u\n\ntext", "+Paragraph[9,13) text'text'[9,13) -Paragraph"},
        {"only a definition", "[a]: /u 't'\n", ""},
        {"front matter as a block with its text", "---\ntitle: x\n---\nbody",
            "+MetadataBlock[0,17) text'title: x\\n'[4,13) -MetadataBlock +Paragraph[17,21) text'body'[17,21) -Paragraph"},
        {"footnote definition as a block", "Ref[^1]\n\n[^1]: Note",
            "+Paragraph[0,8) text'Ref'[0,3) footnote'1'[3,7) -Paragraph +FootnoteDefinition{'1'}[9,19) +Paragraph[15,19) text'Note'[15,19) -Paragraph -FootnoteDefinition"},
        {"table cells with their ranges", "| a | b |\n|---|:-:|\n| 1 |",
            "+Table[0,25) +TableHead[0,10) +TableCell[2,3) text'a'[2,3) -TableCell +TableCell[6,7) text'b'[6,7) -TableCell -TableHead "
            "+TableRow[20,25) +TableCell[22,23) text'1'[22,23) -TableCell +TableCell[25,25) -TableCell -TableRow -Table"},
        {"carriage returns", "a\r\nb\r\n", "+Paragraph[0,6) text'a'[0,1) soft[1,3) text'b'[3,4) -Paragraph"},
    });
}

TEST(CommonmarkEvents, TaskBoxesStartAtTheBracket)
{
    // The box covers just its three bytes: in "- [x] done" it is [2,5), and the space after it
    // belongs to the text at [5,10). With the text on the next line, the soft break [5,8) holds
    // the line feed and the two spaces of indent. In a loose list the box comes after the Start of
    // the item's Paragraph, so a reader of boxes cannot expect it right after the Item.
    check(Options::notes(), {
        {"checked", "- [x] done", "+List{tight}[0,10) +Item[0,10) box(x)[2,5) text' done'[5,10) -Item -List"},
        {"box alone", "- [ ]", "+List{tight}[0,5) +Item[0,5) box( )[2,5) -Item -List"},
        {"ordered", "1. [ ] a\n2. b",
            "+List{ordered 1 tight}[0,13) +Item[0,9) box( )[3,6) text' a'[6,8) -Item +Item[9,13) text'b'[12,13) -Item -List"},
        {"text on the next line", "- [x]\n  text", "+List{tight}[0,12) +Item[0,12) box(x)[2,5) soft[5,8) text'text'[8,12) -Item -List"},
        {"loose: inside the paragraph", "- [x] a\n\n- b",
            "+List[0,12) +Item[0,8) +Paragraph[2,8) box(x)[2,5) text' a'[5,7) -Paragraph -Item +Item[9,12) +Paragraph[11,12) text'b'[11,12) -Paragraph -Item -List"},
    });
}

TEST(CommonmarkEvents, WikiLinksStartAtTheBrackets)
{
    // A link's range holds its brackets and its text's range does not: in "See [[Page|label]] now"
    // the link is [4,18) and the label [11,16), so the target's own place has to be found from the
    // source. Without a label the text is the whole target, folder and fragment included. An embed
    // starts at its "!", so the text begins three bytes in. Code and front matter keep the
    // brackets as plain text.
    check(Options::notes(), {
        {"with a label", "See [[Page|label]] now",
            "+Paragraph[0,22) text'See '[0,4) +Link{wiki 'Page'}[4,18) text'label'[11,16) -Link text' now'[18,22) -Paragraph"},
        {"folder and fragment", "[[a/b#c]]", "+Paragraph[0,9) +Link{wiki 'a/b#c'}[0,9) text'a/b#c'[2,7) -Link -Paragraph"},
        {"embed as an image", "![[img.png]]", "+Paragraph[0,12) +Image{wiki 'img.png'}[0,12) text'img.png'[3,10) -Image -Paragraph"},
        {"not inside code", "`[[x]]` [[y]]",
            "+Paragraph[0,13) code'[[x]]'[0,7) text' '[7,8) +Link{wiki 'y'}[8,13) text'y'[10,11) -Link -Paragraph"},
        {"not in front matter", "---\nl: [[x]]\n---\n", "+MetadataBlock[0,17) text'l: [[x]]\\n'[4,13) -MetadataBlock"},
    });
}

TEST(CommonmarkEvents, InlinesKeepMarkersOutsideTheirText)
{
    // A text's length need not match its range: "&amp;" gives one character for [6,11) and "&#65;"
    // gives "A" for [12,17). A backslash lies in no range, so "\*a\*" is split into "*a" at [1,3)
    // and a text starting at 4. A hard break takes in what makes it: two spaces and the line feed
    // at [1,4), or the backslash and the line feed at [5,7).
    check(Options::notes(), {
        {"strong", "a **b** c", "+Paragraph[0,9) text'a '[0,2) +Strong[2,7) text'b'[4,5) -Strong text' c'[7,9) -Paragraph"},
        {"escapes and references", "\\*a\\* &amp; &#65;",
            "+Paragraph[0,17) text'*a'[1,3) text'* '[4,6) text'&'[6,11) text' '[11,12) text'A'[12,17) -Paragraph"},
        {"code span range holds the backticks", "x `` a`b `` y",
            "+Paragraph[0,13) text'x '[0,2) code'a`b'[2,11) text' y'[11,13) -Paragraph"},
        {"breaks", "a  \nb\\\nc\nd",
            "+Paragraph[0,10) text'a'[0,1) hard[1,4) text'b'[4,5) hard[5,7) text'c'[7,8) soft[8,9) text'd'[9,10) -Paragraph"},
        {"inline HTML", "<span>x</span>",
            "+Paragraph[0,14) inlinehtml'<span>'[0,6) text'x'[6,7) inlinehtml'</span>'[7,14) -Paragraph"},
        {"link with title", "[a](/u \"t\")", "+Paragraph[0,11) +Link{'/u' 't'}[0,11) text'a'[1,2) -Link -Paragraph"},
        {"image", "![alt *x*](p.png)",
            "+Paragraph[0,17) +Image{'p.png'}[0,17) text'alt '[2,6) +Emphasis[6,9) text'x'[7,8) -Emphasis -Image -Paragraph"},
        {"strikethrough", "~~s~~", "+Paragraph[0,5) +Strikethrough[0,5) text's'[2,3) -Strikethrough -Paragraph"},
        {"autolink", "<https://a.b>", "+Paragraph[0,13) +Link{'https://a.b'}[0,13) text'https://a.b'[1,12) -Link -Paragraph"},
    });
}

TEST(CommonmarkEvents, AlertsAreMarkedQuotes)
{
    // The quote still covers its tag line, [0,14), but its paragraph starts at 12, after that line
    // and the next "> ".
    check(Options {.alerts = true}, {
        {"the tag line gives no text", "> [!note]\n> hi", "+BlockQuote{alert 1}[0,14) +Paragraph[12,14) text'hi'[12,14) -Paragraph -BlockQuote"},
    });
    // The same text under the notes' options: the tag stays as text, and the paragraph starts at
    // 2.
    check(Options::notes(), {
        {"without the option the tag is text", "> [!note]\n> hi",
            "+BlockQuote[0,14) +Paragraph[2,14) text'[!note]'[2,9) soft[9,12) text'hi'[12,14) -Paragraph -BlockQuote"},
    });
}

TEST(CommonmarkParser, PeekShowsWhatNextGives)
{
    // "a *b*" gives six events: paragraph start, text, and the four counted below.
    commonmark::Parser parser("a *b*", Options {});
    auto const* peeked = parser.peek();
    ASSERT_NE(peeked, nullptr);
    EXPECT_EQ(peeked->kind, commonmark::EventKind::Start);
    EXPECT_EQ(peeked->tag, commonmark::Tag::Paragraph);
    EXPECT_EQ(parser.peek(), peeked) << "peeking twice takes nothing";
    // The peeked event is still there to be taken: next() gives the same paragraph start and not
    // the one after it.
    auto taken = parser.next();
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->tag, commonmark::Tag::Paragraph);
    EXPECT_EQ(parser.next()->kind, commonmark::EventKind::Text);
    size_t rest = 0;
    while (parser.next())
        ++rest;
    EXPECT_EQ(rest, 4u); // emphasis start, text, emphasis end, paragraph end
    // At the end both calls keep answering with nothing, so a loop may ask again without harm.
    EXPECT_EQ(parser.peek(), nullptr);
    EXPECT_FALSE(parser.next());
}

TEST(CommonmarkParser, AdvanceTakesWhatNextGivesWithoutACopy)
{
    // A task, a wiki link with a label and a fenced block that is closed, so each repeat in the
    // long text starts outside the code.
    std::string const note = "- [ ] a *b* [[c|d]]\n\n```\nx\n```\n";
    std::string long_note;
    // Forty rounds of 60 bytes make a text of 2,400 bytes, so the comparison also runs over a long
    // stream of events.
    for (int i = 0; i < 40; ++i)
        long_note += note + "a **b** c\nd [[e]] ~~f~~ `g`\n\n";
    for (std::string_view text : {std::string_view(note), std::string_view(long_note)}) {
        SCOPED_TRACE(text.size());
        // Two parsers over one text: one gives copies through next(), the other is stepped with
        // advance(), and they must stay level event by event.
        commonmark::Parser copies(text, Options::notes());
        commonmark::Parser parser(text, Options::notes());
        auto const* peeked = parser.peek();
        EXPECT_EQ(parser.advance(), peeked) << "the peeked event itself is taken";
        // Takes the first event here too, since the other parser has already moved past it;
        // without this the two would be one event apart.
        ASSERT_TRUE(copies.next());
        while (auto expected = copies.next()) {
            EXPECT_EQ(parser.peek(), parser.peek());
            // The event is read before the parser is touched again, as advance() hands out a
            // pointer and not a copy.
            auto const* taken = parser.advance();
            ASSERT_NE(taken, nullptr);
            EXPECT_EQ(taken->kind, expected->kind);
            EXPECT_EQ(taken->tag, expected->tag);
            EXPECT_EQ(taken->range, expected->range);
            EXPECT_EQ(taken->text, expected->text);
        }
        // The other parser ran out at the same step, so no event may be left here.
        EXPECT_EQ(parser.advance(), nullptr);
    }
}

TEST(CommonmarkParser, EmptyAndBlankTextsGiveNoEvents)
{
    // Blank lines, spaces and a lone tab make no block, so already the first call finds nothing
    // and no empty paragraph is given.
    for (char const* text : {"", "\n", "\n\n  \n", "\t"}) {
        SCOPED_TRACE(text);
        commonmark::Parser parser(text, Options::notes());
        EXPECT_FALSE(parser.next());
    }
}

} // namespace
