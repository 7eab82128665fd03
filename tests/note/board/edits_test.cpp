/*
 * Runs board edits on documents without a canvas and compares the resulting Markdown, undo stack,
 * selection and scroll with what is expected. Most edits are rows of one table: a text before, an
 * edit and a text after, which check runs and then undoes. Edits go through apply_action, as the
 * canvas sends them, or through the functions called directly. A title edit takes two steps, one
 * that opens it and a commit, with the typed text written straight into the open edit between
 * them.
 */
#include "board_fixture.hpp"

#include "note/board/layout/geometry.hpp"
#include "note/board/panel.hpp"

#include <functional>

namespace {

using namespace board_test;

// Card b has a nested block and d is numbered, so the cases show that a card takes its nested
// blocks along and keeps its own list marker.
std::string const BOARD = FRONT + "## To do\n\n- a\n- b\n  - b1\n- c\n\n## Done\n\n1. d\n";

// A row whose after equals its before says that the edit must change nothing. The edit looks up
// its ids itself, because the document is created only once check runs.
struct EditCase {
    char const* name;
    std::string before;
    std::function<void(Doc&, DocView&)> edit;
    std::string after;
};

// Holds each edit to one undo entry and a new revision if it changes the text, and to neither if
// it does not. An edit of several steps, such as adding a card and naming it, still counts as one
// entry.
void check(EditCase const& c)
{
    SCOPED_TRACE(c.name);
    Doc doc = board_of(c.before);
    DocView view;
    std::size_t const entries = doc.undo_stack.size();
    std::uint64_t const revision = doc.revision;
    c.edit(doc, view);
    EXPECT_EQ(markdown(doc), c.after);
    // Taken from the expected texts and not from the document, so an edit that wrongly does
    // nothing also fails on the undo count and the revision.
    bool const changed = c.after != c.before;
    EXPECT_EQ(doc.undo_stack.size(), entries + (changed ? 1 : 0));
    EXPECT_EQ(doc.revision != revision, changed);
    // One undo has to bring back the whole text, front matter included. It is skipped where
    // nothing changed, as there is no entry of this edit to undo.
    if (changed) {
        (void)doc.undo(view);
        EXPECT_EQ(markdown(doc), c.before);
    }
}

// The ids keep the order in which the titles are given, so a case can pass cards out of board
// order, as { "d", "a" } does.
BoardAction move(Doc const& doc, std::vector<std::string_view> titles, std::string_view column, std::size_t index)
{
    std::vector<std::uint64_t> ids;
    for (auto t : titles)
        ids.push_back(card_id(doc, t));
    return BoardAction::move_cards(ids, heading_id(doc, column), index);
}

TEST(BoardEdits, EachActionWritesItsMarkdown)
{
    // A drop index counts the cards left once the moved ones are taken out. Dropping b at 1 leaves
    // a and c with b between them, where it was. Dropping d and a at 2 leaves b and c, so both
    // land at the end, in board order a, d and not in the order passed. An index past the end,
    // such as 9, means the end.
    EditCase const cases[] = {
        { "drop where the cards are", BOARD, [](Doc& d, DocView& v) { (void)apply_action(d, v, move(d, { "b" }, "To do", 1)); }, BOARD },
        { "drop past the end goes after the nested blocks", BOARD, [](Doc& d, DocView& v) { (void)apply_action(d, v, move(d, { "b" }, "To do", 9)); },
            FRONT + "## To do\n\n- a\n- c\n- b\n  - b1\n\n## Done\n\n1. d\n" },
        { "drop into an empty column goes after its heading", FRONT + "## To do\n\n- a\n\n## Done\n",
            [](Doc& d, DocView& v) { (void)apply_action(d, v, move(d, { "a" }, "Done", 0)); }, FRONT + "## To do\n\n## Done\n\n- a\n" },
        { "cards of two columns land as one run in board order", BOARD,
            [](Doc& d, DocView& v) { (void)apply_action(d, v, move(d, { "d", "a" }, "To do", 2)); },
            FRONT + "## To do\n\n- b\n  - b1\n- c\n- a\n1. d\n\n## Done\n" },
        { "add card continues the numbering", FRONT + "## To do\n\n3) x\n",
            [](Doc& d, DocView& v) {
                (void)apply_action(d, v, BoardAction::of(BoardAction::Kind::AddCard, heading_id(d, "To do")));
                // The action has already put in an empty card and opened its title. The new marker
                // follows the card before it, in number and in delimiter: after "3)" comes "4)".
                d.board->title_edit->text = "y";
                commit_title_edit(d, v);
            },
            FRONT + "## To do\n\n3) x\n4) y\n" },
        { "add card to an empty column is a bullet after the heading", FRONT + "## To do\n\n## Done\n",
            [](Doc& d, DocView& v) {
                (void)apply_action(d, v, BoardAction::of(BoardAction::Kind::AddCard, heading_id(d, "To do")));
                // There is no card here whose marker could be continued, so the new one becomes a
                // plain bullet.
                d.board->title_edit->text = "new";
                commit_title_edit(d, v);
            },
            FRONT + "## To do\n\n- new\n\n## Done\n" },
        { "add column without headings is level 2", FRONT + "\n",
            [](Doc& d, DocView& v) {
                (void)apply_action(d, v, BoardAction::of(BoardAction::Kind::AddColumn, 0));
                // The id is 0 because the note has no heading to name. With no other column to
                // take a level from, the new heading gets level 2.
                d.board->title_edit->text = "Later";
                commit_title_edit(d, v);
            },
            FRONT + "## Later\n\n\n" },
        { "archive without a heading appends one", BOARD, [](Doc& d, DocView& v) { archive_cards(d, v, { card_id(d, "b") }); },
            FRONT + "## To do\n\n- a\n- c\n\n## Done\n\n1. d\n\n---\n\n## Archive\n\n- b\n  - b1\n" },
        { "archive goes to the top of the Archive column", FRONT + "## To do\n\n- a\n- b\n\n## Archive\n\n- old\n",
            [](Doc& d, DocView& v) { archive_cards(d, v, { card_id(d, "b"), card_id(d, "a") }); }, FRONT + "## To do\n\n## Archive\n\n- a\n- b\n- old\n" },
        { "archive column", BOARD, [](Doc& d, DocView& v) { archive_column(d, v, heading_id(d, "Done")); },
            FRONT + "## To do\n\n- a\n- b\n  - b1\n- c\n\n## Done\n\n---\n\n## Archive\n\n1. d\n" },
        { "delete cards", BOARD, [](Doc& d, DocView& v) { delete_cards(d, v, { card_id(d, "b"), card_id(d, "d") }); },
            FRONT + "## To do\n\n- a\n- c\n\n## Done\n" },
        { "delete column drops its colour (undo brings both back)", "---\nview: board\ncolors:\n  \"## Done\": red\n---\n\n## To do\n\n## Done\n\n- x\n",
            [](Doc& d, DocView& v) { delete_column(d, v, heading_id(d, "Done")); }, "---\nview: board\n---\n\n## To do\n" },
        { "toggle done checks all, leaves bullets", FRONT + "## To do\n\n- [ ] a\n- [x] b\n- [x] c\n- d\n",
            [](Doc& d, DocView& v) { toggle_cards_done(d, v, { card_id(d, "a"), card_id(d, "b"), card_id(d, "c"), card_id(d, "d") }); },
            FRONT + "## To do\n\n- [x] a\n- [x] b\n- [x] c\n- d\n" },
        { "toggle done unchecks when all are checked", FRONT + "## To do\n\n* [x] a\n* [x] b\n",
            [](Doc& d, DocView& v) { toggle_cards_done(d, v, { card_id(d, "a"), card_id(d, "b") }); }, FRONT + "## To do\n\n* [ ] a\n* [ ] b\n" },
        { "toggle a bullet changes nothing", BOARD, [](Doc& d, DocView& v) { (void)apply_action(d, v, BoardAction::of(BoardAction::Kind::ToggleCardDone, card_id(d, "a"))); },
            BOARD },
        { "move column before another", BOARD,
            [](Doc& d, DocView& v) { (void)apply_action(d, v, BoardAction::move_column(heading_id(d, "Done"), 0, 0)); },
            FRONT + "## Done\n\n1. d\n\n## To do\n\n- a\n- b\n  - b1\n- c\n" },
        { "move column onto itself", BOARD, [](Doc& d, DocView& v) { (void)apply_action(d, v, BoardAction::move_column(heading_id(d, "Done"), 0, 1)); }, BOARD },
        { "colour a column", BOARD,
            [](Doc& d, DocView& v) { (void)apply_action(d, v, BoardAction::set_color(ColumnColor::Green, heading_id(d, "Done"))); },
            "---\nview: board\ncolors:\n  \"## Done\": green\n---\n\n## To do\n\n- a\n- b\n  - b1\n- c\n\n## Done\n\n1. d\n" },
        { "rename a column moves its colour", "---\nview: board\ncolors:\n  \"## Done\": red\n---\n\n## Done\n",
            [](Doc& d, DocView& v) {
                (void)apply_action(d, v, BoardAction::of(BoardAction::Kind::EditTitle, heading_id(d, "Done")));
                // The spaces around the name are dropped. The front matter finds a column's colour
                // by its heading line, so the key has to change from "## Done" to "## Finished" in
                // the same edit, or the colour would be lost.
                d.board->title_edit->text = " Finished ";
                commit_title_edit(d, v);
            },
            "---\nview: board\ncolors:\n  \"## Finished\": red\n---\n\n## Finished\n" },
        { "rename with inline Markdown styles the title", BOARD,
            [](Doc& d, DocView& v) {
                (void)begin_card_edit(d, v, card_id(d, "a"), false);
                // The typed text is read as Markdown: the stars make bold text and are not escaped
                // into literal ones.
                d.board->title_edit->text = "**big** a";
                commit_title_edit(d, v);
            },
            FRONT + "## To do\n\n- **big** a\n- b\n  - b1\n- c\n\n## Done\n\n1. d\n" },
        { "empty title keeps an existing card", BOARD,
            [](Doc& d, DocView& v) {
                (void)begin_card_edit(d, v, card_id(d, "a"), false);
                // Blanks alone count as an empty title. A card that already existed keeps its old
                // title, while a new card would be removed.
                d.board->title_edit->text = "  ";
                commit_title_edit(d, v);
            },
            BOARD },
        { "keyboard move down", BOARD,
            [](Doc& d, DocView& v) {
                // Keyboard moves act on the selection. One step down passes a whole card: a goes
                // behind b and also behind the nested b1.
                d.board->selection = { card_id(d, "a") };
                move_selected_cards(d, v, Direction::Down);
            },
            FRONT + "## To do\n\n- b\n  - b1\n- a\n- c\n\n## Done\n\n1. d\n" },
        { "keyboard move up at the top", BOARD,
            [](Doc& d, DocView& v) {
                // The first card has nowhere to go: it does not wrap round to the end, and no undo
                // entry is made.
                d.board->selection = { card_id(d, "a") };
                move_selected_cards(d, v, Direction::Up);
            },
            BOARD },
        { "keyboard move right keeps the position", BOARD,
            [](Doc& d, DocView& v) {
                // Card c is at index 2, but Done has only one card, so the position is cut to the
                // end and c lands after d.
                d.board->selection = { card_id(d, "c") };
                move_selected_cards(d, v, Direction::Right);
            },
            FRONT + "## To do\n\n- a\n- b\n  - b1\n\n## Done\n\n1. d\n- c\n" },
        { "keyboard move left from the first column", BOARD,
            [](Doc& d, DocView& v) {
                // There is no column on the left, so the move is dropped without wrapping round to
                // the last column.
                d.board->selection = { card_id(d, "a") };
                move_selected_cards(d, v, Direction::Left);
            },
            BOARD },
    };
    for (auto const& c : cases)
        check(c);
}

TEST(BoardEdits, NewCardsGoAwayOnCancelOrEmptyCommit)
{
    // Both ways of giving up a new card must have the same result. The text of the edit is left as
    // it opened, which makes the commit an empty one.
    for (bool cancel : { true, false }) {
        SCOPED_TRACE(cancel ? "escape" : "empty commit");
        Doc doc = board_of(BOARD);
        DocView view;
        (void)apply_action(doc, view, BoardAction::of(BoardAction::Kind::AddCard, heading_id(doc, "Done")));
        // Stops the test here if no edit was opened, since the next line reads through it.
        ASSERT_TRUE(doc.board->title_edit);
        EXPECT_TRUE(doc.board->title_edit->is_new);
        if (cancel)
            doc.end_card_edit(view);
        else
            commit_title_edit(doc, view);
        EXPECT_EQ(markdown(doc), BOARD);
        // The card was in the note for a while, yet neither its coming nor its going may remain as
        // an undo step.
        EXPECT_TRUE(doc.undo_stack.empty());
    }
}

// A title edit that changes nothing still ends the typing before it: what is typed
// after it is an undo step of its own.
TEST(BoardEdits, ATitleEditThatChangesNothingEndsTheTypingGroup)
{
    struct Case {
        char const* name;
        char const* typed;
    };
    for (Case const c : { Case { "unchanged title", "a" }, Case { "blank title of an existing card", "  " } }) {
        SCOPED_TRACE(c.name);
        Doc doc = board_of(BOARD);
        DocView view;
        auto const b = card_id(doc, "b");
        // Starts a typing group on b. The count below is taken after it, so it includes that
        // group's entry.
        set_card_text(doc, view, b, "b typed");
        std::size_t const entries = doc.undo_stack.size();
        (void)begin_card_edit(doc, view, card_id(doc, "a"), false);
        doc.board->title_edit->text = c.typed;
        commit_title_edit(doc, view);
        // The commit changes no text and so adds no entry of its own.
        EXPECT_EQ(doc.undo_stack.size(), entries);
        set_card_text(doc, view, b, "b typed on");
        // Had the group stayed open, this typing would have joined the first entry and the count
        // would not have grown.
        EXPECT_EQ(doc.undo_stack.size(), entries + 1);
    }
}

TEST(BoardEdits, ATitleBeingTypedIsKeptWhenTheBoardIsLeft)
{
    struct Case {
        char const* name;
        std::function<void(Doc&, DocView&)> leave;
    };
    // Neither way out commits the title itself; leaving the board has to do that, or the typed
    // name would be lost.
    Case const cases[] = {
        { "for the source", [](Doc& d, DocView& v) { (void)d.toggle_source(v); } },
        { "for the page", [](Doc& d, DocView& v) { (void)d.set_board_view(v, false); } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Doc doc = board_of(BOARD);
        DocView view;
        (void)begin_card_edit(doc, view, card_id(doc, "a"), false);
        doc.board->title_edit->text = "renamed";
        c.leave(doc, view);
        EXPECT_NE(doc.current_text().find("- renamed\n"), std::string::npos) << doc.current_text();
    }
}

TEST(BoardEdits, ColourChosenWhileNamingANewColumn)
{
    Doc doc = board_of(FRONT + "## To do\n");
    DocView view;
    (void)apply_action(doc, view, BoardAction::of(BoardAction::Kind::AddColumn, 0));
    // The new column has no name to look it up by yet, so its id comes from the open title edit.
    std::uint64_t const column = doc.board->title_edit->id;
    (void)apply_action(doc, view, BoardAction::set_color(ColumnColor::Orange, column));
    // Choosing a colour must not close the title being typed.
    ASSERT_TRUE(doc.board->title_edit);
    doc.board->title_edit->text = "Next";
    commit_title_edit(doc, view);
    // The colour is stored under the final name, "## Next", although it was chosen before the
    // column had one.
    EXPECT_EQ(markdown(doc), "---\nview: board\ncolors:\n  \"## Next\": orange\n---\n\n## To do\n\n## Next\n");
    EXPECT_EQ(doc.board->layout.columns.at(1).colour, ColumnColor::Orange);
}

TEST(BoardEdits, Selection)
{
    Doc doc = board_of(FRONT + "## A\n\n- a1\n- a2\n- a3\n- a4\n\n## B\n\n- b1\n");
    DocView view;
    // Lists the titles in the order of the selection, each followed by a space, so the expected
    // strings end in one.
    auto titles = [&] {
        std::string out;
        for (auto id : doc.board->selection)
            out += card_title(doc.model.blocks, id).value_or("?") + " ";
        return out;
    };
    (void)apply_action(doc, view, BoardAction::select(card_id(doc, "a1"), SelectMode::Replace));
    (void)apply_action(doc, view, BoardAction::select(card_id(doc, "a4"), SelectMode::Extend));
    EXPECT_EQ(titles(), "a1 a2 a3 a4 ");
    (void)apply_action(doc, view, BoardAction::select(card_id(doc, "b1"), SelectMode::Extend));
    // The range still starts at a1, the card last selected on its own, and runs on in board order
    // into the next column.
    EXPECT_EQ(titles(), "a1 a2 a3 a4 b1 ");
    (void)apply_action(doc, view, BoardAction::select(card_id(doc, "a2"), SelectMode::Toggle));
    EXPECT_EQ(titles(), "a1 a3 a4 b1 ");
    (void)apply_action(doc, view, BoardAction::of(BoardAction::Kind::CardMenu, card_id(doc, "a3")));
    // The menu on a card that is already selected keeps the whole selection, so it can act on all
    // of it.
    EXPECT_EQ(titles(), "a1 a3 a4 b1 ");
    (void)apply_action(doc, view, BoardAction::of(BoardAction::Kind::CardMenu, card_id(doc, "a2")));
    // The menu on a card outside the selection replaces the selection with that card.
    EXPECT_EQ(titles(), "a2 ");
    (void)apply_action(doc, view, BoardAction::of(BoardAction::Kind::ClearSelection));
    EXPECT_EQ(titles(), "");
}

TEST(BoardEdits, NavigationPassesEmptyColumns)
{
    Doc doc = board_of(FRONT + "## A\n\n- a1\n- a2\n\n## Empty\n\n## B\n\n- b1\n- b2\n");
    DocView view;
    (void)apply_action(doc, view, BoardAction::resize(2000, 2000));
    // With nothing selected, a step selects the first card of the board instead of moving on from
    // somewhere.
    select_neighbour(doc, view, Direction::Right);
    ASSERT_EQ(doc.board->selection.size(), 1u);
    EXPECT_EQ(doc.board->selection[0], card_id(doc, "a1"));
    select_neighbour(doc, view, Direction::Down);
    EXPECT_EQ(doc.board->selection[0], card_id(doc, "a2"));
    select_neighbour(doc, view, Direction::Right);
    // The step skips the column without cards and stays level: from the second card of A to the
    // second of B.
    EXPECT_EQ(doc.board->selection[0], card_id(doc, "b2"));
    select_neighbour(doc, view, Direction::Right);
    // No column follows, so the selection stays where it is.
    EXPECT_EQ(doc.board->selection[0], card_id(doc, "b2"));
}

TEST(BoardEdits, ScrollIsClampedToTheContent)
{
    Doc doc = board_of(BOARD);
    DocView view;
    (void)apply_action(doc, view, BoardAction::resize(300, 100));
    (void)apply_action(doc, view, BoardAction::scroll(-50, 10000));
    auto const [cw, ch] = note::board::layout::content_size(doc.board->layout);
    EXPECT_EQ(doc.board->scroll.first, 0);
    // The furthest scroll is the content's height less the viewport's: content 300 high in a
    // viewport of 100 would stop at 200.
    EXPECT_EQ(doc.board->scroll.second, ch - 100);
    (void)apply_action(doc, view, BoardAction::resize(5000, 5000));
    // Now the content fits, and content less viewport would be negative, so the limit is 0. The
    // resize itself pulls the old scroll back, with no scroll action needed.
    EXPECT_EQ(doc.board->scroll, (std::pair<float, float> { 0, 0 }));
    (void)cw;
}

// Show as Note takes the board's key out of the front matter and Show as Board puts it
// back: the note reads as it did, with no blank line left between the keys.
TEST(BoardEdits, ShowAsNoteAndBackGivesTheSameNote)
{
    Doc doc = board_of(FRONT + "## To do\n\n- a\n");
    DocView view;
    (void)doc.set_board_view(view, false);
    // Without its key the note has no board at all, so helpers that read through doc.board can be
    // used again only after the switch back.
    EXPECT_FALSE(doc.board);
    (void)doc.set_board_view(view, true);
    EXPECT_EQ(markdown(doc), FRONT + "## To do\n\n- a\n");
}

}
