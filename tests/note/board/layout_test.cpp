/*
 * Checks a board's layout against sizes, texts and points written out by hand. Markdown goes
 * through board_of into a Doc, actions may then change it, and the tests read the outcome from
 * doc.board->layout or ask hit_test what lies at a point of it. The layout belongs to the Doc's
 * board, so a reference into it needs a living Doc and is best taken after the actions. The tables
 * of cases run in loops under SCOPED_TRACE, so a failure tells which case it came from.
 */
#include "board_fixture.hpp"

#include "note/board/layout/build.hpp"
#include "note/board/layout/geometry.hpp"

namespace {

using namespace board_test;
using namespace note::board::layout;

// The size check does not stop the test, so at(0) is what guards a board without cards: it throws
// where [] would read past the end. The result points into doc's layout, so callers keep the Doc
// in a variable.
CardLayout const& only_card(Doc const& doc)
{
    EXPECT_EQ(doc.board->layout.cards.size(), 1u);
    return doc.board->layout.cards.at(0);
}

std::string tasks_markdown(int n)
{
    std::string out = FRONT + "## To do\n\n- card\n";
    for (int i = 0; i < n; ++i)
        out += "  - [ ] task " + std::to_string(i) + "\n";
    return out;
}

TEST(BoardLayout, TaskRowsAndTheToggleRow)
{
    struct Case {
        int tasks;
        bool expanded;
        bool all;
        // Task rows drawn, without the toggle row: five folded tasks give 3 rows and "+2 more".
        std::size_t rows;
        // Null where no toggle row may appear: four tasks fit unfolded, and with the board's
        // subtasks all expanded there is nothing to fold card by card.
        char const* toggle;
    };
    Case const cases[] = {
        { 4, false, false, 4, nullptr },
        { 5, false, false, 3, "+2 more" },
        { 5, true, false, 5, "Show less" },
        { 7, false, true, 7, nullptr },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.tasks);
        Doc doc = board_of(tasks_markdown(c.tasks));
        DocView view;
        if (c.expanded)
            (void)apply_action(doc, view, BoardAction::of(BoardAction::Kind::ToggleExpanded, doc.board->cards[0].id));
        if (c.all)
            set_subtasks_expanded(*doc.board, doc.model, true);
        CardLayout const& card = only_card(doc);
        EXPECT_EQ(card.tasks.size(), c.rows);
        if (c.toggle) {
            // Fatal because the next line reads through toggle. It leaves the whole test, so the
            // cases after a failed one do not run.
            ASSERT_TRUE(card.toggle);
            EXPECT_EQ(card.toggle->content, c.toggle);
        } else {
            EXPECT_FALSE(card.toggle);
        }
        // The task-count chip comes first.
        ASSERT_FALSE(card.chips.empty());
        EXPECT_EQ(card.chips[0].kind, ChipKind::Tasks);
        // The chip counts the tasks, not the rows drawn: five tasks folded to 3 rows still read
        // "0/5".
        EXPECT_EQ(card.chips[0].text->content, "0/" + std::to_string(c.tasks));
    }
}

// A column's count is of its named cards: the empty card a new card's editor waits on,
// after Add a card and after Enter on a new card's name, is not counted until named.
TEST(BoardLayout, ColumnCountLeavesOutTheCardWaitingToBeNamed)
{
    // A column without a count text reads as "none", which keeps it apart from one that shows a
    // number.
    auto count = [](Doc const& doc) {
        auto const& text = doc.board->layout.columns.at(0).count_text;
        return text ? text->content : std::string("none");
    };
    struct Case {
        char const* road;
        std::string text;
        // A plain function pointer, so the lambdas given here can capture nothing; null means the
        // board is read as it was built.
        void (*act)(Doc&, DocView&);
        char const* count;
    };
    auto add = [](Doc& d, DocView& v) { (void)apply_action(d, v, BoardAction::of(BoardAction::Kind::AddCard, heading_id(d, "To do"))); };
    Case const cases[] = {
        { "a card being named in an empty column", FRONT + "## To do\n", add, "none" },
        { "a card being named after a named one", FRONT + "## To do\n\n- a\n", add, "1" },
        { "the next card after Enter on a new name", FRONT + "## To do\n",
            [](Doc& d, DocView& v) {
                (void)apply_action(d, v, BoardAction::of(BoardAction::Kind::AddCard, heading_id(d, "To do")));
                d.board->title_edit->text = "Buy milk";
                (void)submit_title_edit(d, v);
            },
            "1" },
        { "the named card once committed", FRONT + "## To do\n",
            [](Doc& d, DocView& v) {
                (void)apply_action(d, v, BoardAction::of(BoardAction::Kind::AddCard, heading_id(d, "To do")));
                d.board->title_edit->text = "Buy milk";
                // Unlike submit_title_edit in the case above, this opens no further card. Both
                // columns count 1, since the empty card that Enter opens is left out.
                commit_title_edit(d, v);
            },
            "1" },
        { "an empty card with details counts", FRONT + "## To do\n\n-\n  - [ ] step\n- b\n", nullptr, "2" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.road);
        Doc doc = board_of(c.text);
        DocView view;
        if (c.act) {
            // Lives to the end of this block, so it spans the action but not the count read after
            // it.
            FixedDay day;
            c.act(doc, view);
        }
        EXPECT_EQ(count(doc), c.count);
    }
}

TEST(BoardLayout, HeightsFollowTheMeasures)
{
    Doc const empty_card = board_of(FRONT + "## To do\n\n-\n");
    EXPECT_EQ(only_card(empty_card).height, 42);
    Doc const empty_column = board_of(FRONT + "## To do\n");
    auto const& layout = empty_column.board->layout;
    EXPECT_EQ(column_full_height(layout, 0), 86);
    EXPECT_EQ(layout.lanes.at(0).top, 24);
    Doc const lanes = board_of(FRONT + "# One\n\n## A\n\n# Two\n\n## B\n");
    auto const& two = lanes.board->layout.lanes;
    ASSERT_EQ(two.size(), 2u);
    // A titled lane is 44 taller than its empty column of 86, so 130. The second lane starts 20
    // below the first one's end: 24 + 130 + 20 = 174.
    EXPECT_EQ(two[0].height, 44 + 86);
    EXPECT_EQ(two[1].top, 24 + 44 + 86 + 20);
    // The temporary Doc lives until the comparison is done, so the layout passed from it stays
    // valid. A blank note still has one untitled lane, which makes it taller than a BoardLayout
    // with no lanes at all, 92 against 48.
    EXPECT_EQ(content_size(Doc(board_of(FRONT + "\n")).board->layout), (std::pair<float, float> { 320, 92 }));
    EXPECT_EQ(content_size(BoardLayout {}), (std::pair<float, float> { 320, 48 }));
}

TEST(BoardLayout, TrailingTagsAndDatesBecomeChips)
{
    struct Case {
        char const* card;
        char const* title;
        // Chip texts in layout order. Tags are wrapped in U+2068 and U+2069, the Unicode isolates
        // that keep a tag's writing direction from affecting the text around it. A done card shows
        // no due chip, and @done leaves the title without giving a chip.
        std::vector<std::string> chips;
    };
    Case const cases[] = {
        { "- two words @due(2026-12-18) #home", "two words", { "Tomorrow", "#\u2068home\u2069" } },
        { "- two #home words", "two #home words", {} },
        { "- [x] done @due(2026-12-18)", "done", {} },
        { "- [ ] open @due(2026-12-16) @done(2026-12-16)", "open", { "Yesterday" } },
        // A "#" of code is the code's own: no chip, and the title keeps it.
        { "- type `#home`", "type #home", {} },
        { "- type `#x` #home", "type #x", { "#\u2068home\u2069" } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.card);
        Doc const doc = board_of(FRONT + "## To do\n\n" + c.card + "\n");
        CardLayout const& card = only_card(doc);
        EXPECT_EQ(card.title->content, c.title);
        std::vector<std::string> chips;
        for (auto const& chip : card.chips)
            chips.push_back(chip.text->content);
        EXPECT_EQ(chips, c.chips);
    }
    // The result is the length that remains: the spaces at the end, both tags and the date are
    // taken off, leaving "a b", 3 bytes.
    EXPECT_EQ(trim_trailing_tokens("a b @due(2026-01-01) #x #y  "), 3u);
}

TEST(BoardLayout, DeletedCardsLeaveForAMoment)
{
    Doc doc = board_of(FRONT + "## A\n\n- a\n- b\n\n## B\n");
    DocView view;
    move_selected_cards(doc, view, Direction::Right);
    // Selected by hand so that "a" is the card this move takes from A to B.
    doc.board->selection = { card_id(doc, "a") };
    move_selected_cards(doc, view, Direction::Right);
    // Moving a card is not leaving: the list stays empty until a card is deleted.
    EXPECT_TRUE(doc.board->layout.leaving.empty());
    delete_cards(doc, view, { card_id(doc, "b") });
    ASSERT_EQ(doc.board->layout.leaving.size(), 1u);
    // The entry carries its own card layout, so the title can still be read and drawn after the
    // card has gone from the note.
    EXPECT_EQ(doc.board->layout.leaving[0].card.title->content, "b");
}

// The board the points below are tested on: one lane of two columns, the first
// titled with two cards (a todo with a task, a plain one), the second titled, empty.
class BoardHitTest : public ::testing::Test {
protected:
    Doc doc = board_of(FRONT + "## To do\n\n- [ ] first\n  - [ ] task\n- second\n\n## Done\n");
    DocView view;
    // Goes through doc at every call, so it gives the current layout even after an edit.
    BoardLayout const& layout() const { return doc.board->layout; }
};

TEST_F(BoardHitTest, PointsAnswerWhatLiesUnderThem)
{
    using Kind = BoardHit::Kind;
    Rect const first = card_rect(layout(), 0);
    Rect const second = card_rect(layout(), 1);
    // The lane has no title, so its columns start at the lane's own top, 24.
    float const column_y = 24;
    struct Case {
        char const* name;
        float x;
        float y;
        // Null where the point must hit nothing; index is then not compared.
        std::optional<Kind> kind;
        std::size_t index;
    };
    // Columns are 272 wide and start 286 apart from x = 24. The first spans 24 to 296 with its
    // right edge included, 301 falls in the gap, the second starts at 310, and the add column slot
    // at 596. The grown checkbox case lies 3 left of the box, inside the 4 it is widened by.
    Case const cases[] = {
        { "lane top edge belongs to the lane", 100, 24, Kind::ColumnHeader, 0 },
        { "colour dot", 24 + 16, column_y + 22, Kind::ColumnColorDot, 0 },
        { "header", 24 + 100, column_y + 22, Kind::ColumnHeader, 0 },
        { "gap between columns", 24 + 272 + 5, column_y + 22, std::nullopt, 0 },
        { "right edge of a column", 24 + 272, column_y + 22, Kind::ColumnHeader, 0 },
        { "second column header", 24 + 286 + 100, column_y + 22, Kind::ColumnHeader, 1 },
        { "add column slot", 24 + 2 * 286 + 10, column_y + 10, Kind::AddColumn, 0 },
        { "below the add column slot", 24 + 2 * 286 + 10, column_y + 60, std::nullopt, 0 },
        { "card checkbox", first.x + 12 + 8, first.y + 11 + 1.8f + 8, Kind::CardCheckbox, 0 },
        { "card checkbox grown by 4", first.x + 12 - 3, first.y + 11, Kind::CardCheckbox, 0 },
        { "card body", first.x + 200, first.y + 5, Kind::Card, 0 },
        { "task checkbox", first.x + 12 + 24 + 7, first.y + 11 + layout().cards[0].tasks[0].top + 9, Kind::TaskCheckbox, 0 },
        { "second card", second.x + 100, second.y + 10, Kind::Card, 1 },
        { "add card row", 24 + 100, second.y + second.height + 8 + 10, Kind::AddCard, 0 },
        { "empty column's add card row", 24 + 286 + 100, column_y + 44 + 10, Kind::AddCard, 1 },
        { "left of the board", 10, column_y + 60, std::nullopt, 0 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto const hit = hit_test(layout(), c.x, c.y, std::nullopt);
        // Fatal, so that below a hit also means that c.kind holds a value to compare with.
        ASSERT_EQ(hit.has_value(), c.kind.has_value());
        if (hit) {
            EXPECT_EQ(hit->kind, *c.kind);
            EXPECT_EQ(hit->index, c.index);
        }
    }
}

TEST_F(BoardHitTest, ThePickerBoxHidesWhatIsUnderIt)
{
    float const column_y = 24;
    // The last argument is the column whose picker is open. Swatches sit 24 apart from x = 48, so
    // this point, x = 120, is on the fourth.
    auto const swatch = hit_test(layout(), 24 + 24 + 24 * 3, column_y + 56, 0);
    ASSERT_TRUE(swatch);
    EXPECT_EQ(swatch->kind, BoardHit::Kind::Swatch);
    EXPECT_EQ(swatch->colour, ColumnColor::Green);
    auto const clear = hit_test(layout(), 24 + 24, column_y + 56, 0);
    ASSERT_TRUE(clear);
    // The first swatch is a hit that carries no colour, so callers must check colour before they
    // read it.
    EXPECT_FALSE(clear->colour);
    // Between swatches, inside the box: nothing, though a card lies under it.
    EXPECT_FALSE(hit_test(layout(), 24 + 24 + 12, column_y + 42, 0));
    // The same point hits something once no picker is open, so it is the box that gave the empty
    // answer above.
    EXPECT_TRUE(hit_test(layout(), 24 + 24 + 12, column_y + 42, std::nullopt));
}

TEST_F(BoardHitTest, ScrollToCardAndTitlePlace)
{
    doc.board->viewport = { 300, 60 };
    doc.board->scroll = { 0, 0 };
    Rect const second = card_rect(layout(), 1);
    scroll_to_card(*doc.board, doc.board->cards[1].id);
    // Scrolls just far enough to show the card's bottom edge with 8 to spare in a pane 60 high.
    EXPECT_EQ(doc.board->scroll.second, second.y + second.height + 8 - 60);
    auto const before = doc.board->scroll;
    // A card already in view must not move the board, so a second call changes nothing.
    scroll_to_card(*doc.board, doc.board->cards[1].id);
    EXPECT_EQ(doc.board->scroll, before);

    (void)begin_card_edit(doc, view, doc.board->cards[0].id, false);
    auto const place = title_editor_place(*doc.board);
    ASSERT_TRUE(place);
    EXPECT_EQ(place->kind, BoardTitleKind::Card);
    EXPECT_EQ(place->width, 208);
    EXPECT_EQ(place->x, card_rect(layout(), 0).x + 36);
}

}
