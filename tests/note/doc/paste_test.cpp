/*
 * Runs small Markdown notes through pasting and image insertion and checks the Markdown written
 * back, where the caret lands and how many undo steps result. Each table row builds a fresh
 * document and view, places the caret or selection, makes the edit and then compares. Positions
 * are a block index and a byte offset into that block's text: inline markers and list or heading
 * prefixes don't count, but a table is raw text whose pipes do. The selection has to be set before
 * the edit, since the new text goes there.
 */
#include "doc_driver.hpp"
#include "note/message.hpp"

#include "../typed_lines.hpp"

#include <gtest/gtest.h>

using namespace drive;

namespace {

// Gives the caret alone as "block:offset", so that a mismatch is easy to read. The anchor isn't in
// the string, so a collapsed selection has to be checked separately.
std::string caret_text(DocSelection s)
{
    return std::to_string(s.caret.block) + ":" + std::to_string(s.caret.offset);
}

}

TEST(NotePaste, TextIntoBlocks)
{
    struct Case {
        char const* name;
        std::string note;
        // A range is replaced by the paste: bytes 1 to 3 of "abcd" give way to "Z", leaving "aZd"
        // with the caret after the Z at 2.
        DocSelection selection;
        // The row with control characters passes a length of 16 because its text holds a NUL, at
        // which a plain literal would end. The tab survives, so the caret ends at 1 + 7 letters +
        // tab + H = 10.
        std::string pasted;
        std::string after;
        // Counts the text the block ends up with. "**w**" adds only the w, so the caret goes from
        // 2 to 3; a pasted table is three rows of 5 bytes and two line feeds, so its end is 17.
        std::string caret;
    } const cases[] = {
        { "crlf into code", "```\nab\n```\n", DocSelection::at({ 0, 1 }), "x\r\ny", "```\nax\nyb\n```\n", "0:4" },
        { "a bold word into a paragraph", "abcd\n", DocSelection::at({ 0, 2 }), "**w**", "ab**w**cd\n", "0:3" },
        { "a heading into an empty paragraph", "a\n\n\n\nb\n", DocSelection::at({ 1, 0 }), "# H", "a\n\n# H\n\n\nb\n", "1:1" },
        { "a heading into a paragraph", "ab\n", DocSelection::at({ 0, 1 }), "# H", "aHb\n", "0:2" },
        { "a paragraph into an empty heading", "#\n", DocSelection::at({ 0, 0 }), "p", "# p\n", "0:1" },
        { "two paragraphs between head and tail", "HT\n", DocSelection::at({ 0, 1 }), "P1\n\nP2", "HP1\n\nP2T\n", "1:2" },
        { "a list into an empty paragraph", "", DocSelection::at({ 0, 0 }), "- a\n- b\n- c\n", "- a\n- b\n- c\n", "2:1" },
        { "blank ends are dropped", "xy\n", DocSelection::at({ 0, 1 }), "\n\nA\n\n\n\nB\n\n", "xA\n\n\n\nBy\n", "3:1" },
        { "only line feeds", "xy\n", DocSelection::at({ 0, 1 }), "\n\n", "x\n\\\ny\n", "0:3" },
        { "over a selection", "abcd\n", { { 0, 1 }, { 0, 3 } }, "Z", "aZd\n", "0:2" },
        { "a table into a paragraph with text", "ab\n", DocSelection::at({ 0, 1 }), "| a |\n|---|\n| 1 |",
            "a\n\n| a |\n|---|\n| 1 |\n\nb\n", "1:17" },
        { "a table ending a paste keeps the tail apart", "ab\n", DocSelection::at({ 0, 1 }), "x\n\n| a |\n|---|\n| 1 |",
            "ax\n\n| a |\n|---|\n| 1 |\n\nb\n", "1:17" },
        { "a table starting a paste keeps the head apart", "ab\n", DocSelection::at({ 0, 1 }), "| a |\n|---|\n| 1 |\n\nx",
            "a\n\n| a |\n|---|\n| 1 |\n\nxb\n", "2:1" },
        // An outline, as a map copies a node with its children, keeps its levels.
        { "an outline into an empty paragraph", "", DocSelection::at({ 0, 0 }), "Child A\r\n\tGrand 1\r\n\t\tGreat\r\n\tGrand 2",
            "- Child A\n  - Grand 1\n    - Great\n  - Grand 2\n", "3:7" },
        { "an outline's text is its text", "- x\n", DocSelection::at({ 0, 1 }), "a*b\n\t#c\n", "- xa\\*b\n  - #c\n", "1:2" },
        { "lines indented by spaces stay a paragraph", "", DocSelection::at({ 0, 0 }), "a\n  b", "a\nb\n", "0:3" },
        { "control characters are dropped, tabs kept", "xy\n", DocSelection::at({ 0, 1 }),
            std::string("A\x00" "B\x01" "C\x07" "D\x1b" "E\x7f" "F\xC2\x85" "G\tH", 16), "xABCDEFG\tHy\n", "0:10" },
        { "line and paragraph separators are line breaks", "", DocSelection::at({ 0, 0 }), "a\u2028b\u2029\u2029c\rd", "a\nb\n\nc\nd\n", "1:3" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Doc doc = doc_of(c.note);
        DocView view;
        // Taken from the document rather than from c.note, so that the undo check compares two
        // texts from the same writer.
        std::string const original = markdown(doc);
        doc.set_selection(view, c.selection);
        doc.paste(view, c.pasted);
        EXPECT_EQ(markdown(doc), c.after);
        EXPECT_EQ(caret_text(view.selection), c.caret);
        EXPECT_TRUE(view.selection.is_empty());
        // A paste is one undo step even where it replaces a selection or adds several blocks.
        EXPECT_EQ(doc.undo_stack.size(), 1u);
        EXPECT_EQ(reread_difference(doc), "");
        undo_all(doc, view);
        EXPECT_EQ(markdown(doc), original);
    }
}

// Text pasted inside a line keeps the spaces at its ends, however the line came to be:
// typed, read from the file, or edited; the other lines stay as they were read.
TEST(NotePaste, TextInsideALineKeepsItsSpaces)
{
    // One edit at the caret the step before left: a paste, or an insert of the whole string at
    // once.
    struct Step {
        bool paste;
        std::string text;
    };
    struct Case {
        char const* name;
        std::string note;
        // Offset 21 in the row with the italic first line is the end of "First line in italics",
        // its stars not counted. The paste lands after the closing star, outside the emphasis.
        DocPos caret;
        // The steps share one document, so the spaces ending a paste are inside the line only once
        // the next step types after them. Trimming them at the paste would run "three" and "four"
        // together.
        std::vector<Step> steps;
        std::string_view written;
    } const cases[] = {
        { "typed around a paste", "", { 0, 0 }, { { false, "One" }, { true, "  two  three  " }, { false, "four" } }, "One  two  three  four\n" },
        { "Hebrew", "", { 0, 0 }, { { false, "\u05D0\u05D7\u05EA" }, { true, "  \u05E9\u05EA\u05D9\u05DD  " }, { false, "\u05E9\u05DC\u05D5\u05E9" } },
            "\u05D0\u05D7\u05EA  \u05E9\u05EA\u05D9\u05DD  \u05E9\u05DC\u05D5\u05E9\n" },
        { "Japanese", "", { 0, 0 }, { { false, "\u4E00" }, { true, " \u4E8C\u3000\u4E09 " }, { false, "\u56DB" } }, "\u4E00 \u4E8C\u3000\u4E09 \u56DB\n" },
        { "into a line read from the file", "# T\n\nOne four\n\nlast\n", { 1, 3 }, { { true, " two\t" } }, "# T\n\nOne two\t four\n\nlast\n" },
        { "styled text keeps its spaces", "Onefour\n", { 0, 3 }, { { true, " **two** " } }, "One **two** four\n" },
        { "spaces that would read as code", "Onefour\n", { 0, 3 }, { { true, "    two " } }, "One    two four\n" },
        { "blocks keep the spaces of the line they join", "Onefour\n", { 0, 3 }, { { true, "  two\n\nthree  " } }, "One  two\n\nthree  four\n" },
        { "a paste of spaces alone", "Onefour\n", { 0, 3 }, { { true, "  " } }, "One  four\n" },
        // Lines pasted after emphasis start as pasted, or at the item's indent in a list.
        { "lines after emphasis", "*a b*\nplain two\n", { 0, 3 }, { { true, " p1\np2" } }, "*a b* p1\np2\nplain two\n" },
        { "lines after emphasis, an escape below", "*First line in italics*\n_second_\ncode `span\nsplit` here \\* and a\nlast\n", { 0, 21 },
            { { true, " p1\np2" } }, "*First line in italics* p1\np2\n_second_\ncode `span\nsplit` here \\* and a\nlast\n" },
        { "lines after emphasis in a list item", "- **a b**\n  plain\n", { 0, 3 }, { { true, " p1\np2" } }, "- **a b** p1\n  p2\n  plain\n" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Doc doc = doc_of(c.note);
        DocView view;
        doc.set_selection(view, DocSelection::at(c.caret));
        for (auto const& step : c.steps) {
            auto action = step.paste ? note::edit::EditAction::paste(step.text) : note::edit::EditAction::insert(step.text);
            (void)doc.update(view, note::NoteMessage::of_edit(std::move(action)));
        }
        std::string const written = markdown(doc);
        EXPECT_EQ(test::lines_of(written), test::lines_of(c.written));
    }
}

TEST(NotePaste, PastedBlocksTakeFreshIds)
{
    Doc doc = doc_of("HT\n\n- x\n");
    DocView view;
    // Both ids are read before the paste, because the second block then moves from index 1 to 3.
    std::uint64_t const head = doc.model.blocks[0]->id;
    std::uint64_t const next = doc.model.blocks[1]->id;
    doc.set_selection(view, DocSelection::at({ 0, 1 }));
    // The first item's text joins the H and the last one takes the T, so three pasted items add
    // only two blocks: Ha, b, cT and the old x.
    doc.paste(view, "- a\n- b\n- c");
    EXPECT_EQ(markdown(doc), "Ha\n\n- b\n- cT\n- x\n");
    // Ends the test on a wrong count, since the lines below index up to block 3.
    ASSERT_EQ(doc.model.blocks.size(), 4u);
    EXPECT_EQ(doc.model.blocks[0]->id, head);
    EXPECT_EQ(doc.model.blocks[3]->id, next);
    std::set<std::uint64_t> const ids { head, next, doc.model.blocks[1]->id, doc.model.blocks[2]->id };
    EXPECT_EQ(ids.size(), 4u);
    EXPECT_GT(doc.model.blocks[2]->id, next);
}

TEST(NoteImages, LinksBecomeBlocks)
{
    struct Case {
        char const* name;
        std::string note;
        DocPos caret;
        std::vector<std::string> links;
        std::string after;
        // In code the links go in as text, one to a line: the x, ten bytes of "![](a.png)", a line
        // feed and ten more make 22. At the end of the note an empty paragraph follows the image,
        // to hold the caret.
        std::string caret_after;
    } const cases[] = {
        { "before a paragraph", "text\n", { 0, 0 }, { "a.png", "b.png" }, "![](a.png)\n\n![](b.png)\n\ntext\n", "2:0" },
        { "inside a heading", "# Head\n", { 0, 2 }, { "a.png" }, "# He\n\n![](a.png)\n\n# ad\n", "2:0" },
        { "into an empty todo", "- [x] \n\nend\n", { 0, 0 }, { "a.png" }, "- [x] ![](a.png)\n\nend\n", "1:0" },
        { "at the end of the note", "text\n", { 0, 4 }, { "a.png" }, "text\n\n![](a.png)\n\n", "2:0" },
        { "into code as text", "```\nx\n```\n", { 0, 1 }, { "a.png", "b.png" }, "```\nx![](a.png)\n![](b.png)\n```\n", "0:22" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Doc doc = doc_of(c.note);
        DocView view;
        doc.set_selection(view, DocSelection::at(c.caret));
        auto task = doc.insert_images(view, c.links);
        EXPECT_FALSE(task.is_none());
        EXPECT_EQ(markdown(doc), c.after);
        EXPECT_EQ(caret_text(view.selection), c.caret_after);
        // Two links still make a single step.
        EXPECT_EQ(doc.undo_stack.size(), 1u);
        EXPECT_TRUE(view.page_focused);
    }
    Doc doc = doc_of("x\n");
    DocView view;
    EXPECT_TRUE(doc.insert_images(view, {}).is_none());
}
