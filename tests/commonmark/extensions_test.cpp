// The extensions, each as a table of Markdown and the HTML it renders to.

#include "commonmark/html.hpp"

#include <gtest/gtest.h>

namespace {

using commonmark::Options;

// One row of a table. The expected HTML is a std::string because some footnote rows build it at
// run time by joining a shared link into literals. The Markdown is a plain literal without a
// length, so a row here can't hold a NUL byte; limits_test.cpp has its own table for that.
struct Case {
    char const* name;
    char const* markdown;
    std::string html;
};

// Renders each row with the same options and compares the whole output byte for byte, so attribute
// order and line feeds count too. EXPECT_EQ rather than ASSERT_EQ lets the later rows run after
// one fails, and the trace adds the row's name to the failure message.
void check(Options options, std::initializer_list<Case> cases)
{
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(commonmark::html::render(c.markdown, options), c.html);
    }
}

// The delimiter row decides whether there is a table and how its columns align: ":--" gives left,
// "--:" right, ":-:" center, and plain dashes no align attribute. Its cell count must equal the
// header's, so "| a | b |" over "| - |" stays a paragraph. Body rows are fitted to the header
// instead: under two columns "| 1 |" gains an empty cell and "| 1 | 2 | 3 |" loses its third.
TEST(CommonmarkTables, RenderAsGithubDoes)
{
    // Just the one extension is switched on, so a row can't pass with the help of another. A
    // doubled backslash in a literal is one backslash in the Markdown: the parser sees "\|", which
    // doesn't split a cell and loses its backslash even inside a code span. A table without body
    // rows has no tbody element. In "a" over "---" the second line could be read as a delimiter
    // row as well as a heading underline, and the row fixes the heading as the answer.
    check(Options {.tables = true}, {
        {"header and body with alignments", "| a | b | c |\n|:--|--:|:-:|\n| 1 | 2 | 3 |\n",
            "<table>\n<thead>\n<tr>\n<th align=\"left\">a</th>\n<th align=\"right\">b</th>\n<th align=\"center\">c</th>\n</tr>\n</thead>\n"
            "<tbody>\n<tr>\n<td align=\"left\">1</td>\n<td align=\"right\">2</td>\n<td align=\"center\">3</td>\n</tr>\n</tbody>\n</table>\n"},
        {"header only", "a | b\n-- | --\n", "<table>\n<thead>\n<tr>\n<th>a</th>\n<th>b</th>\n</tr>\n</thead>\n</table>\n"},
        {"short rows padded, long rows cut", "| a | b |\n| - | - |\n| 1 |\n| 1 | 2 | 3 |\n",
            "<table>\n<thead>\n<tr>\n<th>a</th>\n<th>b</th>\n</tr>\n</thead>\n<tbody>\n<tr>\n<td>1</td>\n<td></td>\n</tr>\n"
            "<tr>\n<td>1</td>\n<td>2</td>\n</tr>\n</tbody>\n</table>\n"},
        {"escaped pipe, also in code", "| a |\n| - |\n| `x\\|y` z\\|w |\n",
            "<table>\n<thead>\n<tr>\n<th>a</th>\n</tr>\n</thead>\n<tbody>\n<tr>\n<td><code>x|y</code> z|w</td>\n</tr>\n</tbody>\n</table>\n"},
        {"cell count differs: no table", "| a | b |\n| - |\n", "<p>| a | b |\n| - |</p>\n"},
        {"paragraph lines above the header stay a paragraph", "x\n| a |\n| - |\n",
            "<p>x</p>\n<table>\n<thead>\n<tr>\n<th>a</th>\n</tr>\n</thead>\n</table>\n"},
        {"a blank line ends the table", "| a |\n| - |\n| 1 |\n\n2\n",
            "<table>\n<thead>\n<tr>\n<th>a</th>\n</tr>\n</thead>\n<tbody>\n<tr>\n<td>1</td>\n</tr>\n</tbody>\n</table>\n<p>2</p>\n"},
        {"another block ends the table", "| a |\n| - |\n> q\n",
            "<table>\n<thead>\n<tr>\n<th>a</th>\n</tr>\n</thead>\n</table>\n<blockquote>\n<p>q</p>\n</blockquote>\n"},
        {"inside a block quote", "> | a |\n> | - |\n> | 1 |\n",
            "<blockquote>\n<table>\n<thead>\n<tr>\n<th>a</th>\n</tr>\n</thead>\n<tbody>\n<tr>\n<td>1</td>\n</tr>\n</tbody>\n</table>\n</blockquote>\n"},
        {"a setext underline wins over a one-column row", "a\n---\n", "<h2>a</h2>\n"},
        {"no outer pipes on the delimiter and body rows", "| abc | defghi |\n:-: | -----------:\nbar | baz\n",
            "<table>\n<thead>\n<tr>\n<th align=\"center\">abc</th>\n<th align=\"right\">defghi</th>\n</tr>\n</thead>\n"
            "<tbody>\n<tr>\n<td align=\"center\">bar</td>\n<td align=\"right\">baz</td>\n</tr>\n</tbody>\n</table>\n"},
        {"escaped pipes inside code and strong", "| f\\|oo  |\n| ------ |\n| b `\\|` az |\n| b **\\|** im |\n",
            "<table>\n<thead>\n<tr>\n<th>f|oo</th>\n</tr>\n</thead>\n<tbody>\n<tr>\n<td>b <code>|</code> az</td>\n</tr>\n"
            "<tr>\n<td>b <strong>|</strong> im</td>\n</tr>\n</tbody>\n</table>\n"},
        {"a line without pipes is still a row", "| abc | def |\n| --- | --- |\n| bar | baz |\nbar\n\nbar\n",
            "<table>\n<thead>\n<tr>\n<th>abc</th>\n<th>def</th>\n</tr>\n</thead>\n<tbody>\n<tr>\n<td>bar</td>\n<td>baz</td>\n</tr>\n"
            "<tr>\n<td>bar</td>\n<td></td>\n</tr>\n</tbody>\n</table>\n<p>bar</p>\n"},
    });
    // The same text without options must keep its pipes, which shows that the table above comes
    // from the option and not from the core syntax.
    EXPECT_EQ(commonmark::html::render("| a |\n| - |\n"), "<p>| a |\n| - |</p>\n") << "off by default";
}

// A run of one or two tildes opens, and a run of the same length closes. "~~gone~" therefore stays
// as typed instead of pairing one tilde and leaving the other over.
TEST(CommonmarkStrikethrough, OneOrTwoTildes)
{
    // The row with three tildes starts with "x " because "~~~" at the start of a line would open a
    // fenced code block, and the inline rule would never be reached.
    check(Options {.strikethrough = true}, {
        {"two tildes", "~~gone~~", "<p><del>gone</del></p>\n"},
        {"one tilde", "~gone~", "<p><del>gone</del></p>\n"},
        {"lengths must match", "~~gone~", "<p>~~gone~</p>\n"},
        {"three are text", "x ~~~gone~~~", "<p>x ~~~gone~~~</p>\n"},
        {"inside a word", "a~~b~~c", "<p>a<del>b</del>c</p>\n"},
        {"with emphasis inside", "~~a *b*~~", "<p><del>a <em>b</em></del></p>\n"},
        {"not across paragraphs", "~~a\n\nb~~", "<p>~~a</p>\n<p>b~~</p>\n"},
    });
    EXPECT_EQ(commonmark::html::render("~~a~~"), "<p>~~a~~</p>\n") << "off by default";
}

// A box is "[ ]", "[x]" or "[X]" at the start of an item's first paragraph, followed by a space or
// the end of the line. That is why "- [ ]" alone renders a checkbox while "- [x]done" keeps its
// brackets.
TEST(CommonmarkTaskLists, BoxesOpenListItems)
{
    // In a loose list the input goes inside the item's p element, in a tight one directly into the
    // li. A nested item gets its own box, independent of its parent's.
    check(Options {.task_lists = true}, {
        {"open and done", "- [ ] open\n- [x] done\n- [X] Done\n",
            "<ul>\n<li><input type=\"checkbox\" disabled=\"\" /> open</li>\n"
            "<li><input type=\"checkbox\" checked=\"\" disabled=\"\" /> done</li>\n"
            "<li><input type=\"checkbox\" checked=\"\" disabled=\"\" /> Done</li>\n</ul>\n"},
        {"ordered and loose", "1. [x] a\n\n2. b\n",
            "<ol>\n<li>\n<p><input type=\"checkbox\" checked=\"\" disabled=\"\" /> a</p>\n</li>\n<li>\n<p>b</p>\n</li>\n</ol>\n"},
        {"a box alone", "- [ ]\n", "<ul>\n<li><input type=\"checkbox\" disabled=\"\" /></li>\n</ul>\n"},
        {"no space after the box", "- [x]done\n", "<ul>\n<li>[x]done</li>\n</ul>\n"},
        {"not a list item", "[x] done\n", "<p>[x] done</p>\n"},
        {"only the first paragraph", "- a\n\n  [ ] b\n", "<ul>\n<li>\n<p>a</p>\n<p>[ ] b</p>\n</li>\n</ul>\n"},
        {"nested", "- [x] a\n  - [ ] b\n",
            "<ul>\n<li><input type=\"checkbox\" checked=\"\" disabled=\"\" /> a\n<ul>\n<li><input type=\"checkbox\" disabled=\"\" /> b</li>\n</ul>\n</li>\n</ul>\n"},
    });
}

// Numbers follow the first reference, not the definitions: "x[^b] y[^a]" makes b number 1 and a
// number 2 although a is defined first, and the list at the end has the same order. A definition
// without a reference leaves no output, not even an empty section.
TEST(CommonmarkFootnotes, NumberedInOrderOfReference)
{
    // The link back for label a as footnote number 1. It fits just the rows where a is referred to
    // first; where the label or the number differs, the link is written out in full.
    std::string backref_1 = "<a href=\"#fnref-a\" class=\"footnote-backref\" data-footnote-backref data-footnote-backref-idx=\"1\" aria-label=\"Back to reference 1\">\xE2\x86\xA9</a>";
    // The link back belongs in the last paragraph of a definition, so with "one" and "two" it
    // follows "two". In the nested row, b's definition is lifted out of a's: a keeps "one" and
    // "still a", and b becomes an item of its own.
    check(Options {.footnotes = true}, {
        {"definitions gather at the end, numbered by first reference",
            "x[^b] y[^a]\n\n[^a]: A.\n[^b]: B.\n",
            "<p>x<sup class=\"footnote-ref\"><a href=\"#fn-b\" id=\"fnref-b\" data-footnote-ref>1</a></sup>"
            " y<sup class=\"footnote-ref\"><a href=\"#fn-a\" id=\"fnref-a\" data-footnote-ref>2</a></sup></p>\n"
            "<section class=\"footnotes\" data-footnotes>\n<ol>\n"
            "<li id=\"fn-b\">\n<p>B. <a href=\"#fnref-b\" class=\"footnote-backref\" data-footnote-backref data-footnote-backref-idx=\"1\" aria-label=\"Back to reference 1\">\xE2\x86\xA9</a></p>\n</li>\n"
            "<li id=\"fn-a\">\n<p>A. <a href=\"#fnref-a\" class=\"footnote-backref\" data-footnote-backref data-footnote-backref-idx=\"2\" aria-label=\"Back to reference 2\">\xE2\x86\xA9</a></p>\n</li>\n"
            "</ol>\n</section>\n"},
        {"an undefined label is text", "x[^none]\n", "<p>x[^none]</p>\n"},
        {"a definition never referred to is not shown", "x\n\n[^a]: A.\n", "<p>x</p>\n"},
        {"a definition nested in another keeps both apart", "x[^a] y[^b]\n\n[^a]: one\n    [^b]: two\n\n    still a\n",
            "<p>x<sup class=\"footnote-ref\"><a href=\"#fn-a\" id=\"fnref-a\" data-footnote-ref>1</a></sup>"
            " y<sup class=\"footnote-ref\"><a href=\"#fn-b\" id=\"fnref-b\" data-footnote-ref>2</a></sup></p>\n"
            "<section class=\"footnotes\" data-footnotes>\n<ol>\n<li id=\"fn-a\">\n<p>one</p>\n<p>still a " + backref_1 + "</p>\n</li>\n"
            "<li id=\"fn-b\">\n<p>two <a href=\"#fnref-b\" class=\"footnote-backref\" data-footnote-backref data-footnote-backref-idx=\"2\" aria-label=\"Back to reference 2\">\xE2\x86\xA9</a></p>\n</li>\n"
            "</ol>\n</section>\n"},
        {"indented lines continue a definition", "x[^a]\n\n[^a]: one\n\n    two\n",
            "<p>x<sup class=\"footnote-ref\"><a href=\"#fn-a\" id=\"fnref-a\" data-footnote-ref>1</a></sup></p>\n"
            "<section class=\"footnotes\" data-footnotes>\n<ol>\n<li id=\"fn-a\">\n<p>one</p>\n<p>two " + backref_1 + "</p>\n</li>\n</ol>\n</section>\n"},
    });
}

// Front matter needs "---" as the very first line, a line after it that isn't blank, and a closing
// "---" or "...". When one of these fails the text is read as ordinary Markdown, which the rows
// show by the rules and headings that appear.
TEST(CommonmarkMetadataBlocks, FrontMatterIsNotShown)
{
    // With a blank second line, the first "---" becomes a rule, and "a" over the last "---"
    // becomes a level 2 heading. With "x" on top, both "---" lines are heading underlines.
    check(Options {.metadata_blocks = true}, {
        {"closed by dashes", "---\ntitle: x\n---\n# h\n", "<h1>h</h1>\n"},
        {"closed by dots", "---\ntitle: x\n...\nbody\n", "<p>body</p>\n"},
        {"never closed: a rule", "---\ntitle: x\n", "<hr />\n<p>title: x</p>\n"},
        {"a blank first line: a rule", "---\n\na\n---\n", "<hr />\n<h2>a</h2>\n"},
        {"only at the very start", "x\n---\na: 1\n---\n", "<h2>x</h2>\n<h2>a: 1</h2>\n"},
        {"carriage returns", "---\r\na: 1\r\n---\r\nb\r\n", "<p>b</p>\n"},
    });
}

// The part before the pipe is the target and the part after it the label; without a pipe the
// target serves as both. The address is percent-encoded while the label isn't, so "notes/a b#Part"
// links to "notes/a%20b#Part" but reads as typed.
TEST(CommonmarkWikiLinks, TargetAndLabel)
{
    check(Options {.wiki_links = true}, {
        {"target", "[[Page]]", "<p><a href=\"Page\">Page</a></p>\n"},
        {"target and label", "[[Page|the label]]", "<p><a href=\"Page\">the label</a></p>\n"},
        {"an embed is an image", "![[pic.png]]", "<p><img src=\"pic.png\" alt=\"pic.png\" /></p>\n"},
        {"folder and fragment", "[[notes/a b#Part]]", "<p><a href=\"notes/a%20b#Part\">notes/a b#Part</a></p>\n"},
        {"empty target", "[[]]", "<p>[[]]</p>\n"},
        {"no line end inside", "[[a\nb]]", "<p>[[a\nb]]</p>\n"},
        {"code span wins", "`[[a]]`", "<p><code>[[a]]</code></p>\n"},
        {"inside emphasis", "*[[a]]*", "<p><em><a href=\"a\">a</a></em></p>\n"},
    });
    EXPECT_EQ(commonmark::html::render("[[a]]"), "<p>[[a]]</p>\n") << "off by default";
}

// The tag must fill the quote's first line; that line is then dropped and its kind, in lower case,
// goes into the class. Case doesn't matter in the source. An unknown kind or text after the tag
// leaves an ordinary quote with the tag still visible.
TEST(CommonmarkAlerts, FiveKinds)
{
    check(Options {.alerts = true}, {
        {"note", "> [!NOTE]\n> text\n", "<blockquote class=\"markdown-alert-note\">\n<p>text</p>\n</blockquote>\n"},
        {"tip in lower case", "> [!tip]\n> text\n", "<blockquote class=\"markdown-alert-tip\">\n<p>text</p>\n</blockquote>\n"},
        {"important", "> [!IMPORTANT]\n> a\n", "<blockquote class=\"markdown-alert-important\">\n<p>a</p>\n</blockquote>\n"},
        {"warning", "> [!WARNING]\n> a\n", "<blockquote class=\"markdown-alert-warning\">\n<p>a</p>\n</blockquote>\n"},
        {"caution", "> [!CAUTION]\n> a\n", "<blockquote class=\"markdown-alert-caution\">\n<p>a</p>\n</blockquote>\n"},
        {"an unknown kind is a quote", "> [!HINT]\n> a\n", "<blockquote>\n<p>[!HINT]\na</p>\n</blockquote>\n"},
        {"the tag must stand alone", "> [!NOTE] a\n", "<blockquote>\n<p>[!NOTE] a</p>\n</blockquote>\n"},
    });
    EXPECT_EQ(commonmark::html::render("> [!NOTE]\n> a\n"), "<blockquote>\n<p>[!NOTE]\na</p>\n</blockquote>\n") << "off by default";
}

TEST(CommonmarkOptions, BitsRoundTrip)
{
    // 0x801A has four bits set (1, 3, 4 and 15), one for each of the four options expected to be
    // on. Moving an option to another bit breaks this test, as it should for values kept outside
    // the program.
    Options set = Options::from_bits(0x801A);
    EXPECT_TRUE(set.tables && set.strikethrough && set.task_lists && set.wiki_links);
    EXPECT_FALSE(set.footnotes || set.metadata_blocks || set.alerts);
    // Getting the same number back shows that no bit was lost or added on the way through the
    // separate fields.
    EXPECT_EQ(set.bits(), 0x801Au);
    EXPECT_EQ(Options::from_bits(Options::notes().bits()).bits(), Options::notes().bits());
}

} // namespace
