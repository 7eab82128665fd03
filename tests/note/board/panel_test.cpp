/*
 * Opens one card of a board built from Markdown, changes it through the panel's functions or
 * through editor messages, and compares the Markdown the note then yields with the text expected.
 * The opening helper builds a fresh note for each case, so no edit reaches the next one. Cards are
 * found by title and tasks through the open panel, since their ids belong to the note just built.
 * Several tests open the written Markdown a second time, which shows that what was typed is also
 * read back as the same tasks and details.
 */
#include "board_fixture.hpp"

#include "note/board/panel.hpp"
#include "note/message.hpp"

#include "../typed_lines.hpp"

namespace {

using namespace board_test;
using note::NoteMessage;

// The card has three tasks of its own; "deep" is nested under "two", so an edit that mistakes
// nested blocks for the card's direct ones shows up in the expected text.
std::string const CARD = FRONT + "## To do\n\n- card\n  - [ ] one\n  - [x] two\n    - [ ] deep\n  - [ ] three\n  - detail\n\n## Done\n";

// The title has to be that of a card in the text. The panel check doesn't stop the test when it
// fails, though callers dereference the panel right away.
test::ShownNote opened(std::string text, std::string_view title = "card")
{
    test::ShownNote shown { board_of(std::move(text)), {} };
    // Bound by reference, so that the card is opened in the very note that is returned and not in
    // a copy.
    auto& [doc, view] = shown;
    (void)apply_action(doc, view, BoardAction::of(BoardAction::Kind::OpenCard, card_id(doc, title)));
    EXPECT_TRUE(doc.board->card_panel);
    return shown;
}

// "deep" isn't counted, which leaves three tasks with "two" at index 1. The details lose the
// card's two spaces of indentation but keep their own list marker: "  - detail" reads "- detail".
TEST(CardPanel, ShowsTasksAndDedentedDetails)
{
    auto [doc, view] = opened(CARD);
    CardPanel const& panel = *doc.board->card_panel;
    ASSERT_EQ(panel.tasks.size(), 3u);
    EXPECT_EQ(panel.tasks[1].text, "two");
    EXPECT_TRUE(panel.tasks[1].checked);
    EXPECT_EQ(panel.title, "card");
    EXPECT_EQ(panel.details_content.text(), "- detail");
}

TEST(CardPanel, EditsWriteTheCard)
{
    struct Case {
        char const* name;
        std::function<void(Doc&, DocView&)> edit;
        std::string after;
    };
    // The expected texts hold the rules of writing. New details replace "- detail" and go after
    // the last task, as a paragraph indented by two spaces. A typed "## Done" loses its heading
    // marks and "---" is indented, so neither starts a column or ends the card. A new task is
    // trimmed, "  four " to "four", and follows even the plain detail.
    Case const cases[] = {
        { "details keep the deep task under its task",
            [](Doc& d, DocView& v) { set_card_details(d, v, false, card_id(d, "card"), "new text"); },
            FRONT + "## To do\n\n- card\n  - [ ] one\n  - [x] two\n    - [ ] deep\n  - [ ] three\n\n  new text\n\n## Done\n" },
        { "a heading typed into the details stays in the card",
            [](Doc& d, DocView& v) { set_card_details(d, v, false, card_id(d, "card"), "## Done\n---\n"); },
            FRONT + "## To do\n\n- card\n  - [ ] one\n  - [x] two\n    - [ ] deep\n  - [ ] three\n\n  Done\n\n  ---\n\n## Done\n" },
        { "a task goes after every nested block", [](Doc& d, DocView& v) { add_task(d, v, card_id(d, "card"), "  four "); },
            FRONT + "## To do\n\n- card\n  - [ ] one\n  - [x] two\n    - [ ] deep\n  - [ ] three\n  - detail\n  - [ ] four\n\n## Done\n" },
        { "toggle a task", [](Doc& d, DocView& v) { toggle_task_done(d, v, d.board->card_panel->tasks[0].id); },
            FRONT + "## To do\n\n- card\n  - [x] one\n  - [x] two\n    - [ ] deep\n  - [ ] three\n  - detail\n\n## Done\n" },
        { "insert after a task skips its nested blocks",
            [](Doc& d, DocView& v) {
                // Index 1 is "two", which holds "deep": the new task has to land below "deep" and
                // above "three". It is made first and gets its text afterwards, through the
                // function that also sets a card's text.
                auto const id = insert_task_after(d, v, card_id(d, "card"), d.board->card_panel->tasks[1].id);
                // A failure here leaves only the lambda; the Markdown comparison in the loop still
                // runs.
                ASSERT_TRUE(id);
                set_card_text(d, v, *id, "new");
            },
            FRONT + "## To do\n\n- card\n  - [ ] one\n  - [x] two\n    - [ ] deep\n  - [ ] new\n  - [ ] three\n  - detail\n\n## Done\n" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto [doc, view] = opened(CARD);
        c.edit(doc, view);
        EXPECT_EQ(markdown(doc), c.after);
    }
}

// Details typed into a card are written at the indentation its other nested lines
// have, so that its tasks stay its tasks when the note is read again.
TEST(CardPanel, DetailsTypedKeepTheCardsIndentation)
{
    struct Case {
        char const* name;
        std::string note;
        std::string after;
    } const cases[] = {
        { "four spaces", FRONT + "## To do\n\n- Card\n    - [ ] task a\n    - [x] task b\n    - detail line\n\n## Done\n",
            FRONT + "## To do\n\n- Card\n    - [ ] task a\n    - [x] task b\n    - detail lineX\n\n## Done\n" },
        { "three spaces", FRONT + "## To do\n\n- Card\n   - [ ] task a\n   - [x] task b\n   - detail line\n\n## Done\n",
            FRONT + "## To do\n\n- Card\n   - [ ] task a\n   - [x] task b\n   - detail lineX\n\n## Done\n" },
        { "two spaces", FRONT + "## To do\n\n- Card\n  - [ ] task a\n  - [x] task b\n  - detail line\n\n## Done\n",
            FRONT + "## To do\n\n- Card\n  - [ ] task a\n  - [x] task b\n  - detail lineX\n\n## Done\n" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto [doc, view] = opened(c.note, "Card");
        // The text is handed over without the card's indentation, so the four, three or two spaces
        // in the expected note have to come from the card's existing nested lines.
        set_card_details(doc, view, true, card_id(doc, "Card"), "- detail lineX");
        EXPECT_EQ(test::lines_of(markdown(doc)), test::lines_of(c.after));
        // Reading the result again shows that the new line neither became a task nor pulled one
        // into the details: two tasks remain, and the details come back as they were given.
        auto const [again, again_view] = opened(markdown(doc), "Card");
        EXPECT_EQ(again.board->card_panel->tasks.size(), 2u);
        EXPECT_EQ(again.board->card_panel->details_content.text(), "- detail lineX");
    }
}

// A letter typed at the end of a card's details changes only that line: the card's
// other lines keep their order and their bytes, wherever its details stand among its
// tasks; details typed into a card without them go before its tasks.
TEST(CardPanel, DetailsTypedLeaveTheCardsOtherLinesAsTheyWere)
{
    struct Case {
        char const* name;
        std::string card;
        std::string after;
    } const cases[] = {
        { "details after the tasks", "- Card\n    - [ ] task a\n    - [x] task b\n    - detail line\n",
            "- Card\n    - [ ] task a\n    - [x] task b\n    - detail lineX\n" },
        { "details between tasks", "- Card\n  - [ ] task a\n  - detail line\n  - [ ] task b\n",
            "- Card\n  - [ ] task a\n  - detail lineX\n  - [ ] task b\n" },
        { "a detail above the one typed into, written as read", "- Card\n  - [ ] task a\n  * starred  *detail*\n\n  second detail\n",
            "- Card\n  - [ ] task a\n  * starred  *detail*\n\n  second detailX\n" },
        { "no details before", "- Card\n  - [ ] task a\n", "- Card\n  - X\n  - [ ] task a\n" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto [doc, view] = opened(FRONT + "## To do\n\n" + c.card + "\n## Done\n", "Card");
        std::string const details = doc.board->card_panel->details_content.text();
        // The whole details text is handed over with only its end changed, so in the starred case
        // the "*" marker and the double space have to survive. A card without details gets a list
        // item of its own, "- X".
        set_card_details(doc, view, true, card_id(doc, "Card"), details.empty() ? "- X" : details + "X");
        EXPECT_EQ(test::lines_of(markdown(doc)), test::lines_of(FRONT + "## To do\n\n" + c.after + "\n## Done\n"));
    }
}

// A card that is a plain paragraph has no list item to nest blocks in. Both edits are therefore
// refused without a trace: the Markdown stays the same and no undo step is left behind.
TEST(CardPanel, ParagraphCardsHaveNoDetails)
{
    auto [doc, view] = opened(FRONT + "## To do\n\nplain\n", "plain");
    EXPECT_FALSE(card_details(doc.model.blocks, doc.board->cards, card_id(doc, "plain")));
    std::string const before = markdown(doc);
    set_card_details(doc, view, false, card_id(doc, "plain"), "x");
    add_task(doc, view, card_id(doc, "plain"), "x");
    EXPECT_EQ(markdown(doc), before);
    EXPECT_TRUE(doc.undo_stack.empty());
}

// The marker "1. " is three characters wide, so the task needs three spaces to be nested in the
// card.
TEST(CardPanel, NumberedCardsGetDashTasks)
{
    auto [doc, view] = opened(FRONT + "## To do\n\n1. card\n");
    add_task(doc, view, card_id(doc, "card"), "t");
    EXPECT_EQ(markdown(doc), FRONT + "## To do\n\n1. card\n   - [ ] t\n");
}

TEST(CardPanel, TypingKeepsTheEditorsAndUndoRefreshesThem)
{
    auto [doc, view] = opened(CARD);
    // Stands in for the title editor after a key: the editor already holds the new text when the
    // note is given it. The write must leave that editor alone, and the panel's separate title
    // still reads "card"; undo is what puts the old text back into the editor.
    doc.board->card_panel->title_content = kit::core::editor::Content("card!");
    set_card_text(doc, view, card_id(doc, "card"), "card!");
    ASSERT_TRUE(doc.board->card_panel);
    EXPECT_EQ(doc.board->card_panel->title, "card");
    EXPECT_EQ(doc.board->card_panel->title_content.text(), "card!");
    (void)doc.undo(view);
    ASSERT_TRUE(doc.board->card_panel);
    EXPECT_EQ(doc.board->card_panel->title_content.text(), "card");
}

TEST(CardPanel, EmptyTaskIsRemovedWhenItsEditEnds)
{
    auto [doc, view] = opened(CARD);
    CardPanel& panel = *doc.board->card_panel;
    panel.mode = CardPanelMode::EditingTask;
    panel.editing_task = panel.tasks[0].id;
    // Only the panel's copy is blanked while the note still says "one", so the removal goes by the
    // panel's text, and a lone space counts as empty.
    panel.tasks[0].text = " ";
    // With true and the task's own id the task stays, three in all; the second call, with false
    // and 0, removes it and ends the editing mode.
    finish_task_edit(doc, view, true, panel.tasks[0].id);
    EXPECT_EQ(doc.board->card_panel->tasks.size(), 3u);
    finish_task_edit(doc, view, false, 0);
    EXPECT_EQ(doc.board->card_panel->tasks.size(), 2u);
    EXPECT_EQ(doc.board->card_panel->mode, CardPanelMode::Shown);
}

TEST(CardPanel, ClosesWhenItsCardGoes)
{
    auto [doc, view] = opened(CARD);
    archive_cards(doc, view, { card_id(doc, "card") });
    EXPECT_FALSE(doc.board->card_panel);
}

}

// A task line typed into a card's details, by keys, by a paste or with a letter taken
// back and typed again, is one task in the note whatever the number of keys: the
// details keep it as the text typed while the editor holds it, and the card lists it
// as its task once the panel shows the note again.
TEST(CardPanel, ATaskLineTypedIntoTheDetailsIsOneTask)
{
    using kit::core::editor::Action;
    using kit::core::editor::Kind;
    struct Shape {
        char const* name;
        std::string card;
        // The card as written after "- [ ] ab" is typed at the end of its details.
        std::string after;
        // The tasks expected once the written note is opened again. Without earlier details the
        // typed line goes above the existing task, so "ab" comes before "one".
        std::vector<std::string> tasks;
    } const shapes[] = {
        { "no nested lines", "- Card\n", "- Card\n  - [ ] ab\n", { "ab" } },
        { "a task", "- Card\n  - [ ] one\n", "- Card\n  - [ ] ab\n  - [ ] one\n", { "ab", "one" } },
        { "a detail", "- Card\n  - [ ] one\n  - detail\n", "- Card\n  - [ ] one\n  - detail\n  - [ ] ab\n", { "one", "ab" } },
    };
    struct Road {
        char const* name;
        std::vector<Action> actions;
    };
    // One action for each character, so "- [ ] ab" becomes eight separate edits, and the note
    // passes through every half-typed state.
    auto const typed = [](std::string_view text) {
        std::vector<Action> out;
        for (char c : text)
            out.push_back(Action::insert(std::string(1, c)));
        return out;
    };
    std::vector<Action> retyped = typed("- [ ] abc");
    retyped.push_back(Action::edit(Kind::Backspace));
    std::vector<Road> const roads {
        { "typed", typed("- [ ] ab") },
        { "pasted", { Action::paste("- [ ] ab") } },
        { "typed, a letter too many taken back", retyped },
    };
    for (auto const& shape : shapes) {
        for (auto const& road : roads) {
            SCOPED_TRACE(std::string(shape.name) + ", " + road.name);
            auto [doc, view] = opened(FRONT + "## To do\n\n" + shape.card + "\n## Done\n", "Card");
            std::size_t const tasks_before = doc.board->card_panel->tasks.size();
            std::string const details = doc.board->card_panel->details_content.text();
            NoteMessage end { NoteMessage::Tag::CardDetailsAction };
            end.action = Action::move(kit::core::editor::Motion::DocumentEnd);
            (void)doc.update(view, end);
            // Existing details need a line break first, or the task would continue their last
            // line; empty details already offer an empty line.
            if (!details.empty()) {
                NoteMessage brk { NoteMessage::Tag::CardDetailsAction };
                brk.action = Action::edit(Kind::Enter);
                (void)doc.update(view, brk);
            }
            for (auto const& action : road.actions) {
                NoteMessage m { NoteMessage::Tag::CardDetailsAction };
                m.action = action;
                (void)doc.update(view, m);
                // Refreshing after every key gives the panel the chance to take the half-written
                // task out of the editor, which must not happen.
                doc.refresh(view);
            }
            EXPECT_EQ(test::lines_of(markdown(doc)), test::lines_of(FRONT + "## To do\n\n" + shape.after + "\n## Done\n"));
            EXPECT_EQ(doc.board->card_panel->tasks.size(), tasks_before);
            EXPECT_EQ(doc.board->card_panel->details_content.text(), details.empty() ? "- [ ] ab" : details + "\n- [ ] ab");
            // While the editor holds the line, the task count is unchanged. Opened anew, the card
            // lists "ab" as a task and the details are back to what they were before the typing.
            auto const [again, again_view] = opened(markdown(doc), "Card");
            std::vector<std::string> tasks;
            for (auto const& task : again.board->card_panel->tasks)
                tasks.push_back(task.text);
            EXPECT_EQ(tasks, shape.tasks);
            EXPECT_EQ(again.board->card_panel->details_content.text(), details);
        }
    }
}
