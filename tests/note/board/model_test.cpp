/*
 * Checks how a note's markdown is read into lanes, columns and cards, and how the Board then
 * follows later changes. Most tests build a Doc with board_of and compare shape, the block ranges
 * or the layout; others change the day, switch to the source and back, or add and move columns.
 * The day set by set_fixed_today is kept outside the Doc, so a test that sets it has to clear it
 * again. Ids carry over between rebuilds, undo and redo, and the tests use them to find the same
 * column afterwards.
 */
#include "board_fixture.hpp"

#include "note/board/layout/geometry.hpp"
#include "note/message.hpp"

#include <functional>

namespace {

using namespace board_test;

// In shape a lane is its title and braces, a column its title and brackets, and cards are split by
// bars: "Plan{To do[a|b] Done[c]}". A missing title leaves nothing before the bracket, and "?" is
// a card without a text title, such as code or a divider.
struct ShapeCase {
    char const* name;
    std::string markdown;
    char const* shape;
};

TEST(BoardModel, MarkdownGivesLanesColumnsAndCards)
{
    // Headings make lanes only if every section has the next level below it. In the case with "#
    // Notes" it has none, so level one makes the columns; "## To do" comes before the first of
    // them and becomes a card, beside "a", in an untitled column.
    ShapeCase const cases[] = {
        { "nothing but blanks", FRONT + "\n\n", "{}" },
        { "new board", FRONT + "# Plan\n\n## To do\n\n## Doing\n\n## Done\n", "Plan{To do[] Doing[] Done[]}" },
        { "lane with two columns", FRONT + "# Plan\n\n## To do\n\n- a\n- b\n\n## Done\n\n- c\n", "Plan{To do[a|b] Done[c]}" },
        { "a section without the next level means no lanes", FRONT + "## To do\n\n- a\n\n# Notes\n\ntext\n",
            "{[To do|a] Notes[text]}" },
        { "a deeper heading is a card", FRONT + "## To do\n\n### Big\n\n- a\n\n## Done\n", "{To do[Big|a] Done[]}" },
        { "blocks before the first column make an untitled column", FRONT + "loose\n\n## To do\n\n- a\n", "{[loose] To do[a]}" },
        { "nested blocks belong to their card", FRONT + "## To do\n\n- a\n  - b\n  - c\n- d\n", "{To do[a|d]}" },
        { "empty list item is a card, blank quote is not", FRONT + "## To do\n\n-\n\n>  \n\n- b\n", "{To do[|b]}" },
        { "two lanes", FRONT + "# One\n\n## A\n\n- a\n\n# Two\n\n## B\n\n- b\n", "One{A[a]} Two{B[b]}" },
        { "archive hidden", FRONT + "## To do\n\n- a\n\n---\n\n\n## archive \n\n- old\n", "{To do[a]}" },
        { "archived is no archive", FRONT + "## To do\n\n## Archived\n\n- old\n", "{To do[] Archived[old]}" },
        { "an archive of another level is a card", FRONT + "## To do\n\n### Archive\n\n## Done\n", "{To do[Archive] Done[]}" },
        { "code and divider cards", FRONT + "## To do\n\n```\ncode\n```\n\n***\n", "{To do[?|?]}" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Doc const doc = board_of(c.markdown);
        EXPECT_EQ(shape(doc), c.shape);
    }
}

TEST(BoardModel, UntitledLaneAndColumnIds)
{
    Doc const empty = board_of(FRONT + "\n");
    ASSERT_EQ(empty.board->lanes.size(), 1u);
    // There is no heading block to take an id from, so the untitled lane has 0.
    EXPECT_EQ(empty.board->lanes[0].id, 0u);
    EXPECT_EQ(empty.board->column_level, 2);

    Doc const loose = board_of(FRONT + "# Plan\n\nloose\n\n## To do\n");
    ASSERT_EQ(loose.board->columns.size(), 2u);
    EXPECT_FALSE(loose.board->columns[0].has_heading);
    // A column without a heading borrows its lane's id, so an id alone does not tell a lane from a
    // column.
    EXPECT_EQ(loose.board->columns[0].id, loose.board->lanes[0].id);
}

TEST(BoardModel, ArchiveDividerBelongsToNoColumn)
{
    Doc doc = board_of(FRONT + "## To do\n\n- a\n\n---\n\n\n## Archive\n\n- old\n");
    DocView view;
    Board const& board = *doc.board;
    EXPECT_EQ(board.archive.state, ArchiveState::AfterDivider);
    ASSERT_EQ(board.columns.size(), 1u);
    // The column ends after "- a", before the divider.
    EXPECT_TRUE(doc.model.blocks[board.columns[0].end - 1]->kind.is(BlockKind::Tag::Bullet));
    toggle_show_archived(doc, view);
    // Once shown, the archive is a column like the others, and the divider still becomes no card.
    EXPECT_EQ(shape(doc), "{To do[a] Archive[old]}");
}

TEST(BoardModel, TasksAreTodosOneLevelUnderTheCard)
{
    Doc const doc = board_of(FRONT + "## To do\n\n- [ ] card\n  - [ ] one\n  - [x] two\n    - [ ] deep\n  - note\n");
    auto const& card = doc.board->layout.cards.at(0);
    ASSERT_EQ(card.tasks.size(), 2u);
    EXPECT_FALSE(card.tasks[0].checked);
    EXPECT_TRUE(card.tasks[1].checked);
    ASSERT_TRUE(card.details);
    // The details hold the plain note and leave out "deep" as well, which sits under a task.
    EXPECT_EQ(card.details->content, "• note");
}

TEST(BoardModel, LinePrefixAndTitle)
{
    Doc const doc = board_of(FRONT + "## To do\n\n- **bold** [x](y)\n3) three\n* [x] done\n> quote\n");
    std::vector<std::string> prefixes;
    for (auto const& card : doc.board->cards)
        prefixes.push_back(line_prefix(*doc.model.blocks[card.start]).value_or("none"));
    // Prefixes come back as written, with the bullet sign, the number and its bracket, and the
    // checkbox, so a line can be rewritten without changing its style.
    EXPECT_EQ(prefixes, (std::vector<std::string> { "- ", "3) ", "* [x] ", "> " }));
    // The title is the markdown source of the line, not the text as drawn.
    EXPECT_EQ(card_title(doc.model.blocks, doc.board->cards[0].id), "**bold** [x](y)");
    EXPECT_EQ(heading_line(0, "A"), "# A");
    // Levels outside markdown's 1 to 6 are brought to the nearest end: 0 gives one "#", 9 gives
    // six.
    EXPECT_EQ(heading_line(9, "A"), "###### A");
}

TEST(BoardModel, RebuildSkipsWhenNothingChangedAndFollowsTheDay)
{
    Doc doc = board_of(FRONT + "## To do\n\n- call @due(2026-12-18)\n");
    ASSERT_EQ(doc.board->layout.cards.at(0).chips.size(), 1u);
    EXPECT_EQ(doc.board->layout.cards[0].chips[0].text->content, "Tomorrow");
    auto const before = doc.board->layout.cards[0].title;
    // The same day as before: neither the text nor the date has changed, so the rebuild has
    // nothing to do.
    set_fixed_today(TODAY);
    rebuild(*doc.board, doc.model);
    EXPECT_EQ(doc.board->layout.cards[0].title, before);
    // Just the day moves on, with the note untouched; the due date is now that very day.
    set_fixed_today(dates::Date { year(2026), December, day(18) });
    rebuild(*doc.board, doc.model);
    EXPECT_EQ(doc.board->layout.cards[0].chips[0].text->content, "Today");
    // A year later on the same day of the year the label is laid out afresh.
    set_fixed_today(dates::Date { year(2027), December, day(17) });
    rebuild(*doc.board, doc.model);
    // Going by month and day alone, December 17 would again be the day before the due date and
    // read "Tomorrow".
    EXPECT_NE(doc.board->layout.cards[0].chips[0].text->content, "Tomorrow");
    // Later tests would otherwise run on the day set last. The checks since the day was first set
    // are EXPECTs, so a failed one does not skip this line.
    set_fixed_today(std::nullopt);
}

TEST(BoardModel, SelectionIsTrimmedInOrder)
{
    Doc doc = board_of(FRONT + "## To do\n\n- a\n- b\n- c\n");
    DocView view;
    // Selected against the board's order, so the test can tell the two orders apart: what remains
    // is c, then a.
    doc.board->selection = { card_id(doc, "c"), card_id(doc, "b"), card_id(doc, "a") };
    delete_cards(doc, view, { card_id(doc, "b") });
    EXPECT_EQ(doc.board->selection.size(), 2u);
    EXPECT_EQ(card_title(doc.model.blocks, doc.board->selection[0]), "c");
}

// The source shows in the board's place; back from it, the board is scrolled where it
// was left.
TEST(BoardModel, SourceModeDropsTheBoardAndItsScrollComesBack)
{
    std::string text = FRONT;
    for (int i = 0; i < 8; ++i)
        text += "## Column " + std::to_string(i) + "\n\n- card\n\n";
    Doc doc = board_of(text);
    DocView view;
    (void)apply_action(doc, view, BoardAction::resize(500, 400));
    (void)apply_action(doc, view, BoardAction::scroll(300, 0));
    // Read back rather than taken to be 300, as the comparison below needs just what the board
    // settled on.
    auto const scrolled = doc.board->scroll;
    ASSERT_GT(scrolled.first, 0) << "the board is wider than its pane";
    (void)doc.toggle_source(view);
    doc.refresh(view);
    // The board itself is gone in source mode, so its scroll has to be kept somewhere that
    // outlasts it.
    EXPECT_FALSE(doc.board);
    (void)doc.toggle_source(view);
    doc.refresh(view);
    ASSERT_TRUE(doc.board);
    EXPECT_EQ(doc.board->scroll, scrolled);
}

// Five columns and a hidden archive in a pane that shows two: every way a column comes
// onto the board brings it into view whole, with the board's margin beside it; what
// brings none keeps the scroll.
TEST(BoardModel, AColumnThatAppearsIsScrolledIntoViewWithTheMargin)
{
    std::string text = FRONT;
    for (int i = 0; i < 5; ++i)
        text += "## C" + std::to_string(i) + "\n\n- card " + std::to_string(i) + "\n\n";
    text += "---\n\n## Archive\n\n- old\n";
    using Road = std::function<std::optional<std::uint64_t>(Doc&, DocView&)>;
    struct Case {
        char const* name;
        // Does the action and returns the id of the column that must be in view, or nothing if the
        // scroll has to stay.
        Road road;
    };
    Case const cases[] = {
        { "Show Archived Cards",
            [](Doc& doc, DocView& view) {
                (void)doc.update(view, note::NoteMessage::of(note::NoteMessage::Tag::ToggleShowArchived));
                return std::optional(heading_id(doc, "Archive"));
            } },
        { "+ Add a column",
            [](Doc& doc, DocView& view) {
                (void)doc.update(view, note::NoteMessage::of_board(BoardAction::of(BoardAction::Kind::AddColumn, doc.board->lanes[0].id)));
                // The new column has no name to look it up by, but its title editor is open and
                // holds its id.
                return std::optional(doc.board->title_edit->id);
            } },
        { "undo of a column's delete",
            [](Doc& doc, DocView& view) {
                // Read before the delete; the undo must bring the column back under the same id
                // for the search below to find it.
                std::uint64_t const column = heading_id(doc, "C4");
                delete_column(doc, view, column);
                (void)doc.undo(view);
                return std::optional(column);
            } },
        { "redo of an added column",
            [](Doc& doc, DocView& view) {
                (void)doc.update(view, note::NoteMessage::of_board(BoardAction::of(BoardAction::Kind::AddColumn, doc.board->lanes[0].id)));
                (void)doc.update(view, note::NoteMessage::with_text(note::NoteMessage::Tag::BoardTitleChanged, "New"));
                (void)doc.update(view, note::NoteMessage::of(note::NoteMessage::Tag::BoardTitleSubmitted));
                std::uint64_t const column = heading_id(doc, "New");
                (void)doc.undo(view);
                // Adding the column had already scrolled to it. Back at 0, it is the redo that has
                // to bring it into view.
                doc.board->scroll = { 0, 0 };
                (void)doc.redo(view);
                return std::optional(column);
            } },
        { "the first column moved to the end",
            [](Doc& doc, DocView& view) {
                std::uint64_t const column = heading_id(doc, "C0");
                (void)doc.update(view, note::NoteMessage::of_board(BoardAction::move_column(column, doc.board->lanes[0].id, 4)));
                return std::optional(column);
            } },
        { "a column deleted", [](Doc& doc, DocView& view) {
             delete_column(doc, view, heading_id(doc, "C1"));
             return std::optional<std::uint64_t>();
         } },
        { "a card added", [](Doc& doc, DocView& view) {
             (void)doc.update(view, note::NoteMessage::of_board(BoardAction::of(BoardAction::Kind::AddCard, heading_id(doc, "C1"))));
             return std::optional<std::uint64_t>();
         } },
    };
    // Columns start at 24, 310 and 596 and are 272 wide, so the third would end at 868 and two fit
    // whole.
    float const width = 700;
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Doc doc = board_of(text);
        DocView view;
        (void)apply_action(doc, view, BoardAction::resize(width, 600));
        auto const column = c.road(doc, view);
        auto const scroll = doc.board->scroll.first;
        if (!column) {
            // The board starts at 0 and has to stay there, even though a column or card has just
            // changed.
            EXPECT_EQ(scroll, 0);
            continue;
        }
        auto const& columns = doc.board->layout.columns;
        // Looked up by id, since the actions change the columns' places.
        auto const it = std::find_if(columns.begin(), columns.end(), [&](auto const& l) { return l.id == *column; });
        ASSERT_NE(it, columns.end());
        float const x = layout::column_x(*it);
        EXPECT_LE(scroll, x - layout::MARGIN);
        // These two bounds hold the column and its margins inside the pane. The last of five
        // columns spans 1168 to 1440, so with a width of 700 the scroll lies between 740 plus the
        // margin and 1168 less the margin.
        EXPECT_GE(scroll + width, x + layout::COLUMN_WIDTH + layout::MARGIN);
    }
}

TEST(BoardModel, UneditedBoardIsWrittenBackByteForByte)
{
    // Uneven on purpose: spaces at a line's end, two blank lines in a row, a list right under its
    // heading and mixed list signs. Writing the blocks out in one standard style would change
    // these.
    std::string const text = "---\nview: board\ncolors:\n  \"## To do\": blue\n---\n\n# Plan\n\n## To do\n\n* a  \n  * [ ] b\n\n\n## Done\n1) c\n";
    Doc doc = board_of(text);
    DocView view;
    (void)apply_action(doc, view, BoardAction::resize(800, 600));
    (void)apply_action(doc, view, BoardAction::select(card_id(doc, "a"), SelectMode::Replace));
    // Resizing and selecting change the view and not the note, so the text must come back as it
    // was read.
    EXPECT_EQ(markdown(doc), text);
}

}
