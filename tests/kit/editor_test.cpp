/*
 * Checks the text editor's content model without a widget: a Content is given a text and a caret,
 * performs actions, and is then asked for its text, caret or selection. A table covers single
 * edits and motions, among them right-to-left text, pasted control characters and line breaks of
 * two characters. Separate tests cover what the table cannot show: shared copies, replacing the
 * whole text, and which line ranges are reported to an attached cache. Positions are a line and a
 * byte offset in that line's UTF-8 text, so one Hebrew letter takes two columns.
 */
#include "kit/core/editor.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using kit::core::editor::Action;
using kit::core::editor::Content;
using kit::core::editor::Kind;
using kit::core::editor::Motion;
using kit::core::editor::Position;

namespace {

// A cache that records what it was told, as the widget's layout is told.
struct Recorder final : kit::core::editor::LineCache {
    // Each entry holds the first changed line, the number of lines it replaces and the number that
    // take their place.
    std::vector<std::array<std::size_t, 3>> changes;
    void lines_changed(std::size_t first, std::size_t removed, std::size_t added) override { changes.push_back({ first, removed, added }); }
    // There is no layout to answer from, so this offers no position for a vertical move.
    std::optional<Position> vertical(Motion, Position, std::optional<float>&, std::span<std::string const>) override { return std::nullopt; }
};

}

TEST(KitEditorContent, ActionsEditAndMoveAsTheirKindsSay)
{
    struct Case {
        char const* name;
        char const* text;
        // May lie beyond the text: one case starts at column 9 of a line of two letters and relies
        // on move_to bringing it back to the line's end.
        Position start;
        std::vector<Action> actions;
        char const* expected;
        Position cursor;
    };
    // Some cases need counting out. An indent at column 1 adds three spaces to reach the stop at
    // 4; an unindent takes four of six spaces and moves the caret from 7 to 3. The paste with
    // control characters passes its length of 7 because the string contains a zero byte that would
    // otherwise end it; four bytes survive, so the caret goes from 1 to 5. The accented e is three
    // bytes, a letter and a combining mark, and one backspace removes both.
    Case const cases[] = {
        { "insert", "ab", { 0, 1 }, { Action::insert("x") }, "axb", { 0, 2 } },
        { "paste of lines", "ab", { 0, 1 }, { Action::paste("1\r\n2\n3") }, "a1\n2\n3b", { 2, 1 } },
        { "a paste drops control characters", "ab", { 0, 1 }, { Action::paste(std::string("1\x00" "2\x1b\t3\x7f", 7)) }, "a12\t3b", { 0, 5 } },
        { "every line break of a paste is a line feed", "ab", { 0, 1 }, { Action::paste("1\u20282\u20293\r4") }, "a1\n2\n3\n4b", { 3, 1 } },
        { "enter", "ab", { 0, 1 }, { Action::edit(Kind::Enter) }, "a\nb", { 1, 0 } },
        { "backspace joins lines", "a\nb", { 1, 0 }, { Action::edit(Kind::Backspace) }, "ab", { 0, 1 } },
        { "backspace at the start", "ab", { 0, 0 }, { Action::edit(Kind::Backspace) }, "ab", { 0, 0 } },
        { "backspace takes a grapheme", "e\xCC\x81x", { 0, 3 }, { Action::edit(Kind::Backspace) }, "x", { 0, 0 } },
        { "delete joins lines", "a\nb", { 0, 1 }, { Action::edit(Kind::Delete) }, "ab", { 0, 1 } },
        { "delete at the end", "ab", { 0, 2 }, { Action::edit(Kind::Delete) }, "ab", { 0, 2 } },
        { "indent to the next stop", "ab", { 0, 1 }, { Action::edit(Kind::Indent) }, "a   b", { 0, 4 } },
        { "unindent", "      ab", { 0, 7 }, { Action::edit(Kind::Unindent) }, "  ab", { 0, 3 } },
        { "select and type over", "hello world", { 0, 11 }, { Action::select(Motion::WordLeft), Action::insert("there") }, "hello there", { 0, 11 } },
        { "move collapses a selection", "abc", { 0, 1 }, { Action::select(Motion::Right), Action::move(Motion::Left) }, "abc", { 0, 1 } },
        { "right wraps to the next line", "a\nb", { 0, 1 }, { Action::move(Motion::Right) }, "a\nb", { 1, 0 } },
        // The arrows go the way they point: through Hebrew, Right steps back and Left on.
        { "right in right-to-left text", "\u05E9\u05DC\u05D5\u05DD", { 0, 4 }, { Action::move(Motion::Right) }, "\u05E9\u05DC\u05D5\u05DD", { 0, 2 } },
        { "left in right-to-left text", "\u05E9\u05DC\u05D5\u05DD", { 0, 0 }, { Action::move(Motion::Left) }, "\u05E9\u05DC\u05D5\u05DD", { 0, 2 } },
        { "shift and left select in right-to-left text", "\u05E9\u05DC", { 0, 0 }, { Action::select(Motion::Left), Action::edit(Kind::Delete) }, "\u05DC", { 0, 0 } },
        { "word left in right-to-left text goes on", "\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD", { 0, 0 }, { Action::move(Motion::WordLeft) },
            "\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD", { 0, 8 } },
        { "word right in right-to-left text goes back", "\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD", { 0, 17 }, { Action::move(Motion::WordRight) },
            "\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD", { 0, 9 } },
        // Past a line's edge the arrows go in the lines' order: Right to the line below,
        // Left to the line above, whichever way the line reads.
        { "word right at a right-to-left line's start goes to the line below", "ab\n\u05E9\u05DC\ncd", { 1, 0 }, { Action::move(Motion::WordRight) },
            "ab\n\u05E9\u05DC\ncd", { 2, 0 } },
        { "word left at a right-to-left line's end goes to the line above", "ab\n\u05E9\u05DC", { 1, 4 }, { Action::move(Motion::WordLeft) }, "ab\n\u05E9\u05DC", { 0, 2 } },
        { "backspace stays logical in right-to-left text", "\u05E9\u05DC", { 0, 4 }, { Action::edit(Kind::Backspace) }, "\u05E9", { 0, 2 } },
        { "down keeps the column by graphemes", "abc\nx\nabcdef", { 0, 3 }, { Action::move(Motion::Down), Action::move(Motion::Down) }, "abc\nx\nabcdef", { 2, 3 } },
        { "up on the first line goes to its start", "abc", { 0, 2 }, { Action::move(Motion::Up) }, "abc", { 0, 0 } },
        { "word right skips spaces", "one  two", { 0, 0 }, { Action::move(Motion::WordRight), Action::move(Motion::WordRight) }, "one  two", { 0, 8 } },
        { "document end", "a\nbc", { 0, 0 }, { Action::move(Motion::DocumentEnd) }, "a\nbc", { 1, 2 } },
        { "click past the end is clamped", "ab\ncd", { 0, 0 }, { Action::click({ 7, 9 }) }, "ab\ncd", { 1, 2 } },
        { "drag selects from the click", "abcd", { 0, 0 }, { Action::click({ 0, 1 }), Action::drag({ 0, 3 }), Action::edit(Kind::Delete) }, "ad", { 0, 1 } },
        { "select line", "ab\ncd", { 1, 1 }, { Action { Kind::SelectLine }, Action::edit(Kind::Backspace) }, "ab\n", { 1, 0 } },
        { "select word", "ab cd", { 0, 4 }, { Action { Kind::SelectWord }, Action::insert("x") }, "ab x", { 0, 4 } },
        { "end stops before a kept carriage return", "ab\r\ncd", { 0, 0 }, { Action::move(Motion::End), Action::insert("x") }, "abx\r\ncd", { 0, 3 } },
        { "delete at the end takes the whole line break", "ab\r\ncd", { 0, 9 }, { Action::edit(Kind::Delete) }, "abcd", { 0, 2 } },
        { "backspace at a line start takes the whole line break", "ab\r\ncd", { 1, 0 }, { Action::edit(Kind::Backspace) }, "abcd", { 0, 2 } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // A new content for each case, since actions leave a caret, a selection and changed text
        // behind.
        Content content(c.text);
        content.move_to(c.start);
        for (auto const& a : c.actions)
            content.perform(a);
        EXPECT_EQ(content.text(), c.expected);
        EXPECT_EQ(content.cursor(), c.cursor);
    }
}

TEST(KitEditorContent, EditKindsAreZeroToSix)
{
    // Casts plain numbers to kinds, so the order of the enumeration is part of what is tested: the
    // editing kinds have to come first. The loop ends at Drag, and a kind added after it would not
    // be checked.
    for (int k = 0; k <= int(Kind::Drag); ++k)
        EXPECT_EQ(Action { Kind(k) }.is_edit(), k <= 6) << k;
}

TEST(KitEditorContent, IndentOfSeveralLinesShiftsTheSelection)
{
    Content content("a\nb\nc");
    // The selection ends at column 0 of the third line, so no character of that line is selected
    // and "c" is not indented.
    content.select({ 0, 0 }, { 2, 0 });
    content.perform(Action::edit(Kind::Indent));
    EXPECT_EQ(content.text(), "    a\n    b\nc");
    // The start stays at column 0 and takes in the new spaces, so the selection still spans the
    // same two lines and the unindent below reaches both.
    EXPECT_EQ(content.selection(), "    a\n    b\n");
    content.perform(Action::edit(Kind::Unindent));
    EXPECT_EQ(content.text(), "a\nb\nc");
}

TEST(KitEditorContent, CopiesShareOneContent)
{
    Content a("x");
    Content b = a;
    // The caret of a new content is at the start, so the y lands before the x. The edit made
    // through b shows in a.
    b.perform(Action::insert("y"));
    EXPECT_EQ(a.text(), "yx");
    EXPECT_TRUE(a.is_same(b));
    // Equal text is not enough: is_same asks whether two handles share one content.
    EXPECT_FALSE(a.is_same(Content("yx")));
}

TEST(KitEditorContent, SelectionIsReadAsTextAndSetByPositions)
{
    Content content("one\ntwo\nthree");
    // No selection is reported as nullopt and not as an empty string, so a caller can tell the two
    // apart.
    EXPECT_EQ(content.selection(), std::nullopt);
    content.select({ 0, 1 }, { 2, 2 });
    // Runs from column 1 of the first line up to, but not including, column 2 of the third, with
    // the line breaks between them as line feeds.
    EXPECT_EQ(content.selection(), "ne\ntwo\nth");
    EXPECT_EQ(content.anchor(), (Position { 0, 1 }));
    content.select_all();
    EXPECT_EQ(content.selection(), "one\ntwo\nthree");
    // A column inside a character is moved back to its start.
    Content wide("日本");
    // Each of the two characters takes three bytes, so column 4 falls inside the second and goes
    // back to 3, where that character begins.
    wide.move_to({ 0, 4 });
    EXPECT_EQ(wide.cursor(), (Position { 0, 3 }));
}

TEST(KitEditorContent, ReplacingWithTheSameTextKeepsTheCaret)
{
    Content content("abc\ndef");
    content.move_to({ 1, 2 });
    content.replace("abc\ndef");
    EXPECT_EQ(content.cursor(), (Position { 1, 2 }));
    content.replace("ab");
    EXPECT_EQ(content.text(), "ab");
    EXPECT_EQ(content.cursor(), (Position { 0, 2 }));
}

TEST(KitEditorContent, TheLayoutIsToldOnlyOfTheLinesThatChanged)
{
    Content content("a\nb\nc\nd");
    auto recorder = std::make_shared<Recorder>();
    // The content and the test share the recorder, so the test can read it after the edits.
    content.set_cache(recorder);
    content.move_to({ 2, 1 });
    content.perform(Action::insert("x"));
    content.perform(Action::edit(Kind::Enter));
    // Goes back from the empty line to the end of "cx" without changing any text, so it adds no
    // entry. The Delete that follows then joins the two lines again, two replaced by one.
    content.perform(Action::move(Motion::Left));
    content.perform(Action::edit(Kind::Delete));
    content.select({ 0, 0 }, { 1, 1 });
    content.perform(Action::edit(Kind::Backspace));
    using Change = std::array<std::size_t, 3>;
    EXPECT_EQ(recorder->changes, (std::vector<Change> { { 2, 1, 1 }, { 2, 1, 2 }, { 2, 2, 1 }, { 0, 2, 1 } }));
}
