/*
 * Drives the find bar of a note through messages and checks the query, the matches, the status
 * text and the selection it leaves. A test opens a note, sends Open, then QueryChanged, and steps
 * with Next, Previous or Submit. A match is a block index with a byte range, or a line index with
 * one in source mode. The results are read from the view's find state, which also has to follow
 * edits made to the note while the bar is open.
 */
#include "note/find.hpp"

#include "pane_driver.hpp"

#include <gtest/gtest.h>

namespace {

using namespace pane;
using note::FindMessage;
using find::TextMatch;

void find(note::doc::Doc& doc, note::doc::DocView& view, FindMessage::Kind kind, std::string query = {})
{
    NoteMessage m { Tag::Find };
    m.find = { kind, std::move(query) };
    send(doc, view, std::move(m));
}

std::string status(note::doc::Doc const& doc, note::doc::DocView const& view)
{
    return view.find.text.status;
}

TEST(NoteFind, OpeningSeedsTheQueryFromOneBlock)
{
    struct Case {
        char const* name;
        // Positions are a block index and an offset. The blank case covers just the space after
        // "first".
        note::doc::DocSelection selection;
        std::string query;
    } const cases[] = {
        { "a word", { { 1, 0 }, { 1, 5 } }, "Alpha" },
        { "over two blocks", { { 0, 2 }, { 1, 3 } }, "" },
        { "blank", { { 0, 5 }, { 0, 6 } }, "" },
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        auto [doc, view] = open("first alpha\n\nAlpha beta alpha\n");
        doc.set_selection(view, c.selection);
        find(doc, view, FindMessage::Kind::Open);
        EXPECT_TRUE(view.find.text.open);
        EXPECT_EQ(view.find.query, c.query);
    }
    // At 201 characters the selection is too long to become the query, although it lies within one
    // block.
    std::string long_block(201, 'x');
    long_block += '\n';
    auto [doc, view] = open(long_block);
    doc.set_selection(view, { { 0, 0 }, { 0, 201 } });
    find(doc, view, FindMessage::Kind::Open);
    EXPECT_EQ(view.find.query, "");
}

TEST(NoteFind, MatchesFoldCaseAndNeverOverlap)
{
    struct Case {
        char const* name;
        std::string note;
        std::string query;
        // Offsets count bytes, so "ä" spans 0 to 2, and the "Ä" behind " und " spans 7 to 9.
        std::vector<TextMatch> matches;
    } const cases[] = {
        { "ASCII folds", "strasse Strasse\n", "STRASSE", { { 0, 0, 7 }, { 0, 8, 15 } } },
        { "non-ASCII folds", "ä und Ä\n", "Ä", { { 0, 0, 2 }, { 0, 7, 9 } } },
        { "a stem finds the letter with its accent", "café\n", "cafe", { { 0, 0, 5 } } },
        { "no overlaps", "aaaa\n", "aa", { { 0, 0, 2 }, { 0, 2, 4 } } },
        { "dividers never match", "a---b\n\n---\n\n---\n", "---", { { 0, 1, 4 } } },
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        auto [doc, view] = open(c.note);
        find(doc, view, FindMessage::Kind::Open);
        find(doc, view, FindMessage::Kind::QueryChanged, c.query);
        EXPECT_EQ(view.find.text.matches, c.matches);
    }
}

TEST(NoteFind, SteppingWrapsAndReportsItsPlace)
{
    auto [doc, view] = open("one x\n\ntwo x\n\nthree x\n");
    find(doc, view, FindMessage::Kind::Open);
    find(doc, view, FindMessage::Kind::QueryChanged, "x");
    EXPECT_EQ(status(doc, view), "1 of 3");
    // Stepping back from the first match wraps to the last, and Next then wraps forward again.
    find(doc, view, FindMessage::Kind::Previous);
    EXPECT_EQ(status(doc, view), "3 of 3");
    find(doc, view, FindMessage::Kind::Next);
    EXPECT_EQ(status(doc, view), "1 of 3");
    // Submit steps forward just as Next does.
    find(doc, view, FindMessage::Kind::Submit);
    EXPECT_EQ(status(doc, view), "2 of 3");
    // The same query again changes nothing.
    find(doc, view, FindMessage::Kind::QueryChanged, "x");
    EXPECT_EQ(status(doc, view), "2 of 3");

    find(doc, view, FindMessage::Kind::QueryChanged, "zz");
    EXPECT_EQ(status(doc, view), "No matches");
    find(doc, view, FindMessage::Kind::Next);
    EXPECT_EQ(status(doc, view), "No matches");
}

TEST(NoteFind, EditsKeepTheCurrentMatchInPlace)
{
    auto [doc, view] = open("x a x\n\nb x\n");
    find(doc, view, FindMessage::Kind::Open);
    find(doc, view, FindMessage::Kind::QueryChanged, "x");
    find(doc, view, FindMessage::Kind::Next);
    // The matches in the first block start at 0 and 4, so one step makes the one at 4 current.
    ASSERT_EQ(view.find.text.current, 1u);
    // Typing in front of the current match moves it on; it stays current.
    doc.set_selection(view, note::doc::DocSelection::at({ 0, 2 }));
    type(doc, view, "yy");
    // Two bytes went in at offset 2, which moves the match from 4 to 6.
    EXPECT_EQ(view.find.text.matches[1], (TextMatch { 0, 6, 7 }));
    EXPECT_EQ(view.find.text.current, 1u);
    // Deleting it makes the next one current.
    doc.set_selection(view, { { 0, 6 }, { 0, 7 } });
    send(doc, view, NoteMessage::of_edit(note::edit::EditAction::of(note::edit::EditAction::Kind::DeleteSelection)));
    EXPECT_EQ(view.find.text.matches.size(), 2u);
    // The index is the same but the match is not: 1 now means the x of the second block, which
    // followed the deleted one.
    EXPECT_EQ(view.find.text.current, 1u);
    EXPECT_EQ(status(doc, view), "2 of 2");
}

TEST(NoteFind, RevealingOpensOnlyTheEnclosingFolds)
{
    auto [doc, view] = open("# A\n\n## B\n\nneedle\n\n# C\n\ntext\n");
    send(doc, view, NoteMessage { .tag = Tag::FoldAll, .folded = true });
    ASSERT_EQ(view.folded.size(), 3u);
    find(doc, view, FindMessage::Kind::Open);
    find(doc, view, FindMessage::Kind::QueryChanged, "needle");
    // The needle lies under B, which lies under A, so both of those open. Block 3 is the heading
    // C, whose fold holds no match and stays closed.
    EXPECT_EQ(view.folded, std::set<std::uint64_t> { doc.model.blocks[3]->id });
}

TEST(NoteFind, ClosingSelectsTheMatchUnlessTheCaretMoved)
{
    auto [doc, view] = open("one x\n\ntwo x\n");
    find(doc, view, FindMessage::Kind::Open);
    find(doc, view, FindMessage::Kind::QueryChanged, "x");
    find(doc, view, FindMessage::Kind::Next);
    find(doc, view, FindMessage::Kind::Close);
    EXPECT_FALSE(view.find.text.open);
    // Close turns the current match, the x at offset 4 of the second block, into the selection and
    // gives the focus back to the page.
    EXPECT_EQ(view.selection, (note::doc::DocSelection { { 1, 4 }, { 1, 5 } }));
    EXPECT_TRUE(view.page_focused);
    EXPECT_EQ(view.find.query, "x");

    find(doc, view, FindMessage::Kind::Open);
    // A caret moved while the bar is open wins over the current match, so Close must leave it at
    // offset 1.
    send(doc, view, NoteMessage::with_selection(Tag::Select, note::doc::DocSelection::at({ 0, 1 })));
    find(doc, view, FindMessage::Kind::Close);
    EXPECT_EQ(view.selection, note::doc::DocSelection::at({ 0, 1 }));
}

TEST(NoteFind, SourceModeSearchesLines)
{
    auto [doc, view] = open("# One x\n\ntwo x\n");
    send(doc, view, NoteMessage::show_as(note::doc::NoteView::Source));
    // Stops here if the mode did not change, as the source editor is dereferenced below.
    ASSERT_TRUE(doc.mode.is_source());
    find(doc, view, FindMessage::Kind::Open);
    find(doc, view, FindMessage::Kind::QueryChanged, "x");
    EXPECT_EQ(view.find.text.matches, (std::vector<TextMatch> { { 0, 6, 7 }, { 2, 4, 5 } }));
    find(doc, view, FindMessage::Kind::Next);
    find(doc, view, FindMessage::Kind::Close);
    EXPECT_EQ(doc.mode.source->selection(), "x");
    EXPECT_EQ(doc.mode.source->cursor().line, 2u);
}

}
