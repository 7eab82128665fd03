/*
 * Checks how a view's selections are set, tidied and found by text, and which style applies at the
 * caret. The document supplies the text, while the view holds the selections, pending style and
 * focus that the calls read or change. Offsets are bytes of UTF-8, so some notes have two-byte
 * letters, which a selection must not cut in half.
 */
#include "doc_driver.hpp"

#include <gtest/gtest.h>

using namespace drive;

TEST(NoteSelection, SetSelectionClampsAndResetsTyping)
{
    Doc doc = doc_of("ab\n\nh\xC3\xA9llo\n");
    DocView view;
    view.extra_selections = { DocSelection::at({ 0, 1 }) };
    view.pending_style = SpanStyle { {}, true };
    type(doc, view, "x", Instant {});
    ASSERT_TRUE(doc.edit_group);
    // The last block is 6 bytes long, so {9, 9} is cut to {1, 6}. Offset 2 is in the middle of the
    // two-byte é and goes back to 1.
    doc.set_selection(view, { { 9, 9 }, { 1, 2 } });
    EXPECT_EQ(view.selection, (DocSelection { { 1, 6 }, { 1, 1 } }));
    EXPECT_TRUE(view.extra_selections.empty());
    EXPECT_FALSE(view.pending_style);
    EXPECT_FALSE(doc.edit_group);
}

TEST(NoteSelection, NormalizeDropsRepeatedCarets)
{
    Doc doc = doc_of("abc\n");
    DocView view;
    view.selection = DocSelection::at({ 0, 1 });
    // Repeats are told by the caret, the second position: the caret at 1 repeats the main one, and
    // the caret at 2 repeats the end of the range before it. The last range is cut to the text's
    // end at 3 and stays.
    view.extra_selections = { DocSelection::at({ 0, 1 }), { { 0, 0 }, { 0, 2 } }, DocSelection::at({ 0, 2 }), { { 0, 0 }, { 5, 9 } } };
    doc.normalize_selections(view);
    EXPECT_EQ(view.extra_selections, (std::vector<DocSelection> { { { 0, 0 }, { 0, 2 } }, { { 0, 0 }, { 0, 3 } } }));
}

TEST(NoteSelection, CurrentStyleIsPlainInCode)
{
    Doc doc = doc_of("**bold**\n\n```\n`x`\n```\n");
    DocView view;
    view.selection = DocSelection::at({ 0, 2 });
    EXPECT_TRUE(doc.current_style(view).bold);
    view.selection = DocSelection::at({ 1, 1 });
    EXPECT_EQ(doc.current_style(view), SpanStyle {});
    // A pending style wins even inside a code block.
    view.pending_style = SpanStyle { {}, false, true };
    EXPECT_TRUE(doc.current_style(view).italic);
}

TEST(NoteSelection, SelectMatchingFindsWholeCharacters)
{
    struct Case {
        char const* name;
        std::string note;
        std::uint64_t block;
        std::uint64_t start;
        std::uint64_t end;
        std::string expected;
        // In bytes of the original text, though matching ignores case: "İ" has two bytes but three
        // when lowered, so "ok", at 4 in the lowered text, is selected from 3.
        DocSelection selected;
    } const cases[] = {
        { "the given range", "Alpha Beta\n", 0, 6, 10, "beta", { { 0, 6 }, { 0, 10 } } },
        { "an outdated block", "x\n\nsome Beta\n", 0, 0, 4, "beta", { { 1, 5 }, { 1, 9 } } },
        { "searching wraps around", "Beta\n\nx\n\ny\n", 2, 0, 1, "beta", { { 0, 0 }, { 0, 4 } } },
        // "İ" lowers to "i" and a combining dot: a match of "i" alone covers the whole letter.
        { "a match ending inside a longer lower case", "x\xC4\xB0stanbul\n", 0, 0, 0, "xi", { { 0, 0 }, { 0, 3 } } },
        { "after a longer lower case", "\xC4\xB0 ok\n", 0, 0, 0, "ok", { { 0, 3 }, { 0, 5 } } },
        { "the range is lowered per character", "\xC4\xB0x\n", 0, 0, 3, "i\xCC\x87x", { { 0, 0 }, { 0, 3 } } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Doc doc = doc_of(c.note);
        DocView view;
        // The given range wins if its text matches; otherwise the search goes on from that block
        // and wraps around.
        auto task = doc.select_matching(view, c.block, c.start, c.end, c.expected);
        EXPECT_FALSE(task.is_none());
        EXPECT_EQ(view.selection, c.selected);
        EXPECT_TRUE(view.page_focused);
    }

    Doc doc = doc_of("text\n");
    DocView view;
    view.selection = DocSelection::at({ 0, 1 });
    EXPECT_TRUE(doc.select_matching(view, 0, 0, 2, "nowhere").is_none());
    EXPECT_TRUE(doc.select_matching(view, 0, 0, 2, "").is_none());
    EXPECT_EQ(view.selection, DocSelection::at({ 0, 1 }));
    EXPECT_FALSE(view.page_focused);
}
