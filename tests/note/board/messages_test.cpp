/*
 * Drives a board as the app does, by sending NoteMessages to Doc::update, and checks the note's
 * markdown together with the state of the open editors. Two editors matter here:
 * board->title_edit, drawn on the board, and board->card_panel, which shows one card with its
 * tasks. Order is what these tests are about: text typed so far has to reach the note before the
 * next command acts, and undo or Escape has to lead back to the right point. Cards, columns and
 * tasks are addressed by id, which holds while their positions shift.
 */
#include "board_fixture.hpp"

#include "note/board/messages.hpp"
#include "note/message.hpp"

#include <functional>

namespace {

using namespace board_test;
using note::NoteMessage;
using Tag = NoteMessage::Tag;

// For the task messages index carries the task's id, not its place in the list.
NoteMessage with_index(Tag tag, std::uint64_t index)
{
    NoteMessage m { tag };
    m.index = index;
    return m;
}

NoteMessage typed(Tag tag, std::uint64_t index, std::string text)
{
    NoteMessage m = with_index(tag, index);
    m.text = std::move(text);
    return m;
}

// Tests compare with this text to show that a note is unchanged, or append to it: a new task is
// one more line at its end.
std::string const CARD = FRONT + "## To do\n\n- card\n  - [ ] one\n  - [ ] two\n";

// Gives a board whose card panel is already open. The check inside is an EXPECT, because
// googletest's ASSERT macros cannot be used in a function that returns a value.
test::ShownNote opened()
{
    test::ShownNote shown { board_of(CARD), {} };
    // Bound by reference, so the message changes the pair that is returned; bound by value, the
    // panel would open in a copy.
    auto& [doc, view] = shown;
    (void)doc.update(view, NoteMessage::of_board(BoardAction::of(BoardAction::Kind::OpenCard, card_id(doc, "card"))));
    EXPECT_TRUE(doc.board->card_panel);
    return shown;
}

TEST(BoardMessages, TitleEditIsCommittedBeforeTheNextBoardMessage)
{
    Doc doc = board_of(CARD);
    DocView view;
    // EditSelectedCard names no card itself and works on the selection, so that is set first.
    doc.board->selection = { card_id(doc, "card") };
    (void)doc.update(view, NoteMessage::of(Tag::EditSelectedCard));
    ASSERT_TRUE(doc.board->title_edit);
    (void)doc.update(view, NoteMessage::with_text(Tag::BoardTitleChanged, "renamed"));
    (void)doc.update(view, NoteMessage::of(Tag::ArchiveSelectedCards));
    // The archived card already has its new name, so the open edit was committed before the
    // archive command ran. The command also adds the divider and the Archive heading, which this
    // note did not have.
    EXPECT_EQ(markdown(doc), FRONT + "## To do\n\n---\n\n## Archive\n\n- renamed\n  - [ ] one\n  - [ ] two\n");
    // Two undo steps: the rename, then the archive.
    (void)doc.undo(view);
    // One undo takes back the archive alone; a single step for both would bring back "card" here.
    EXPECT_EQ(markdown(doc), FRONT + "## To do\n\n- renamed\n  - [ ] one\n  - [ ] two\n");
}

TEST(BoardMessages, EnterAfterANewCardOpensTheNextBelowIt)
{
    Doc doc = board_of(FRONT + "## To do\n\n- old\n\n## Done\n");
    DocView view;
    // Ids stay the same while cards are added, so this one can be read once, before the messages.
    auto const column = doc.board->columns[0].id;
    (void)doc.update(view, NoteMessage::of_board(BoardAction::of(BoardAction::Kind::AddCard, column)));
    // Each pass names the card that the pass before left open; the first names the one from
    // AddCard.
    for (auto const* title : { "Send invites", "Book the venue" }) {
        SCOPED_TRACE(title);
        ASSERT_TRUE(doc.board->title_edit);
        (void)doc.update(view, NoteMessage::with_text(Tag::BoardTitleChanged, title));
        (void)doc.update(view, NoteMessage::of(Tag::BoardTitleSubmitted));
        ASSERT_TRUE(doc.board->title_edit) << "the next card is open for typing";
        EXPECT_TRUE(doc.board->title_edit->is_new);
        // The last card of the whole board is also the last of "To do", as "Done" comes after it
        // and holds no cards.
        EXPECT_EQ(doc.board->cards.back().id, doc.board->title_edit->id) << "below the one just named";
    }
    (void)doc.update(view, NoteMessage::with_text(Tag::BoardTitleChanged, "Third card"));
    (void)doc.update(view, NoteMessage::of(Tag::BoardTitleSubmitted));
    // Escape ends the run: the empty card it left open goes.
    (void)doc.update(view, NoteMessage::of(Tag::EndCardEdit));
    EXPECT_FALSE(doc.board->title_edit);
    // Submitting "Third card" had opened a fourth, empty card. It leaves no "-" line behind.
    EXPECT_EQ(markdown(doc), FRONT + "## To do\n\n- old\n- Send invites\n- Book the venue\n- Third card\n\n## Done\n");
    // Enter on an existing card's title, and on a new column's, opens nothing.
    (void)doc.update(view, NoteMessage::of_board(BoardAction::of(BoardAction::Kind::EditTitle, card_id(doc, "old"))));
    (void)doc.update(view, NoteMessage::with_text(Tag::BoardTitleChanged, "older"));
    (void)doc.update(view, NoteMessage::of(Tag::BoardTitleSubmitted));
    EXPECT_FALSE(doc.board->title_edit);
    (void)doc.update(view, NoteMessage::of_board(BoardAction::of(BoardAction::Kind::AddColumn, doc.board->lanes[0].id)));
    (void)doc.update(view, NoteMessage::with_text(Tag::BoardTitleChanged, "Later"));
    (void)doc.update(view, NoteMessage::of(Tag::BoardTitleSubmitted));
    EXPECT_FALSE(doc.board->title_edit);
    EXPECT_EQ(markdown(doc), FRONT + "## To do\n\n- older\n- Send invites\n- Book the venue\n- Third card\n\n## Done\n\n## Later\n");
}

TEST(BoardMessages, AddTaskKeepsTheFieldAndIgnoresBlanks)
{
    auto [doc, view] = opened();
    (void)doc.update(view, NoteMessage::with_text(Tag::NewTaskChanged, "   "));
    (void)doc.update(view, NoteMessage::of(Tag::NewTaskSubmitted));
    // A title of blanks adds no task, and the field is emptied rather than left with the spaces.
    EXPECT_EQ(markdown(doc), CARD);
    EXPECT_EQ(doc.board->card_panel->new_task, "");
    (void)doc.update(view, NoteMessage::with_text(Tag::NewTaskChanged, "three"));
    (void)doc.update(view, NoteMessage::of(Tag::NewTaskSubmitted));
    EXPECT_EQ(markdown(doc), CARD + "  - [ ] three\n");
}

TEST(BoardMessages, EnterAndBackspaceInTaskFields)
{
    auto [doc, view] = opened();
    // Both ids are read before any change, because adding and removing tasks shifts the places in
    // the list.
    std::uint64_t const one = doc.board->card_panel->tasks[0].id;
    std::uint64_t const two = doc.board->card_panel->tasks[1].id;
    (void)doc.update(view, with_index(Tag::TaskSubmitted, one));
    ASSERT_EQ(doc.board->card_panel->tasks.size(), 3u);
    // The new task comes right after the one Enter was pressed in: the list is now one, added,
    // two.
    std::uint64_t const added = doc.board->card_panel->tasks[1].id;
    EXPECT_EQ(doc.board->card_panel->editing_task, added);
    // Enter in the new, empty task takes it away again.
    (void)doc.update(view, with_index(Tag::TaskSubmitted, added));
    EXPECT_EQ(doc.board->card_panel->tasks.size(), 2u);
    // The short-lived empty task leaves no trace in the text.
    EXPECT_EQ(markdown(doc), CARD);
    // Backspace in the first task's empty field: it goes, the next one is edited.
    (void)doc.update(view, typed(Tag::TaskChanged, one, ""));
    (void)doc.update(view, with_index(Tag::TaskRemoved, one));
    ASSERT_EQ(doc.board->card_panel->tasks.size(), 1u);
    // With the first task gone there is none before it to go to, so editing passes to the one
    // after.
    EXPECT_EQ(doc.board->card_panel->editing_task, two);
    (void)doc.update(view, with_index(Tag::TaskRemoved, two));
    // "two" still had its text, yet TaskRemoved took it: the message does not depend on the field
    // being empty. With no task left to edit, the panel goes back to its plain state.
    EXPECT_EQ(doc.board->card_panel->mode, CardPanelMode::Shown);
    EXPECT_EQ(markdown(doc), FRONT + "## To do\n\n- card\n");
}

TEST(BoardMessages, TitleEditorNeverKeepsALineBreak)
{
    auto [doc, view] = opened();
    // Sends the paste as a message, so it takes the same road through update as a user's paste.
    auto const insert = [&](std::string text) {
        NoteMessage m { Tag::CardTitleAction };
        m.action = kit::core::editor::Action::paste(std::move(text));
        (void)doc.update(view, std::move(m));
    };
    // Moves the caret on the content directly, so the paste lands in front of "card".
    doc.board->card_panel->title_content.perform(kit::core::editor::Action::move(kit::core::editor::Motion::Home));
    insert("\nmore");
    EXPECT_EQ(doc.board->card_panel->title_content.text().find('\n'), std::string::npos);
    // The line break has become a space. The panel keeps that space at the front, while the note's
    // title below is without it, so the two texts may differ while typing goes on.
    EXPECT_EQ(doc.board->card_panel->title, " morecard");
    EXPECT_EQ(card_title(doc.model.blocks, doc.board->cards.at(0).id), "morecard");
}

TEST(BoardMessages, CommandsOnTheSelection)
{
    Doc doc = board_of(FRONT + "## A\n\n- [ ] a\n- [x] b\n\n## B\n");
    DocView view;
    doc.board->selection = { card_id(doc, "a"), card_id(doc, "b") };
    (void)doc.update(view, NoteMessage::of(Tag::ToggleSelectedCardsDone));
    // In a mixed selection the open card is checked and the done one stays done, rather than each
    // being flipped.
    EXPECT_EQ(markdown(doc), FRONT + "## A\n\n- [x] a\n- [x] b\n\n## B\n");
    NoteMessage right { Tag::MoveSelectedCards };
    right.direction = Direction::Right;
    (void)doc.update(view, right);
    // Both cards move in their old order and stay selected, which the delete below relies on, as
    // the selection is set just once.
    EXPECT_EQ(markdown(doc), FRONT + "## A\n\n## B\n\n- [x] a\n- [x] b\n");
    (void)doc.update(view, NoteMessage::of(Tag::DeleteSelectedCards));
    EXPECT_EQ(markdown(doc), FRONT + "## A\n\n## B\n");
}

// The board is rebuilt between keys, as any other message of the pane may do: the
// title keeps its caret and the space typed last, which the note keeps without.
TEST(BoardMessages, TheCardTitleKeepsItsTypingWhenTheBoardIsRebuilt)
{
    auto [doc, view] = opened();
    // Takes the action by value and moves it on, so that one helper serves for both selecting and
    // typing.
    auto const act = [&](kit::core::editor::Action a) {
        NoteMessage m { Tag::CardTitleAction };
        m.action = std::move(a);
        (void)doc.update(view, std::move(m));
    };
    // Sends one message per char, with a refresh after each one as the rebuild between keys. It
    // splits by bytes, so the text given must be plain ASCII.
    auto const type = [&](std::string_view text) {
        for (char c : text) {
            act(kit::core::editor::Action::insert(std::string(1, c)));
            doc.refresh(view);
        }
    };
    // The first letter typed then replaces the old title, "card".
    act(kit::core::editor::Action { kit::core::editor::Kind::SelectAll });
    type("Send invites");
    EXPECT_EQ(doc.board->card_panel->title_content.text(), "Send invites");
    // Starts with a space on purpose: right after it the note's title is still "Send invites".
    // Were the editor refilled from the note at that point, the result would be "Send invitesnow".
    type(" now");
    EXPECT_EQ(doc.board->card_panel->title_content.text(), "Send invites now");
    EXPECT_EQ(card_title(doc.model.blocks, doc.board->cards.at(0).id), "Send invites now");
}

}

// While the card panel is open the keys act on the card it shows: a key or click that
// selects another card takes the panel along, and F2 closes it for the title editor
// drawn on the board, so no card is moved, checked or renamed out of sight.
TEST(BoardMessages, TheCardPanelShowsTheCardTheKeysActOn)
{
    std::string const CARDS = FRONT + "## To do\n\n- [ ] card one\n- [ ] card two\n- [ ] card three\n\n## Done\n";
    // Builds the messages that need a direction besides their tag.
    auto in_direction = [](Tag tag, Direction direction) {
        NoteMessage m { tag };
        m.direction = direction;
        return m;
    };
    struct Case {
        char const* name;
        // Makes the message from the Doc of its own case, as the card ids are not known before
        // that Doc is built.
        std::function<NoteMessage(Doc const&)> road;
        char const* panel; // the card the panel shows; null: closed
        char const* title_edit; // the card whose title is edited on the board; null: none
    };
    // Each case starts with the panel open on "card three". Adding a second card to the selection
    // leaves the panel where it is, while replacing the selection takes it along.
    Case const cases[] = {
        { "Up selects the card above", [&](Doc const&) { return in_direction(Tag::SelectCardInDirection, Direction::Up); }, "card two", nullptr },
        { "a click on another card", [](Doc const& d) { return NoteMessage::of_board(BoardAction::select(card_id(d, "card one"), SelectMode::Replace)); }, "card one", nullptr },
        { "Alt+Right moves the card shown", [&](Doc const&) { return in_direction(Tag::MoveSelectedCards, Direction::Right); }, "card three", nullptr },
        { "Space checks the card shown", [](Doc const&) { return NoteMessage::of(Tag::ToggleSelectedCardsDone); }, "card three", nullptr },
        { "F2 renames on the board", [](Doc const&) { return NoteMessage::of(Tag::EditSelectedCard); }, nullptr, "card three" },
        { "a second card added to the selection", [](Doc const& d) { return NoteMessage::of_board(BoardAction::select(card_id(d, "card one"), SelectMode::Toggle)); },
            "card three", nullptr },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Doc doc = board_of(CARDS);
        DocView view;
        (void)doc.update(view, NoteMessage::of_board(BoardAction::of(BoardAction::Kind::OpenCard, card_id(doc, "card three"))));
        ASSERT_TRUE(doc.board->card_panel);
        (void)doc.update(view, c.road(doc));
        // Checked before the board is read through below.
        ASSERT_TRUE(doc.board);
        if (c.panel) {
            ASSERT_TRUE(doc.board->card_panel);
            EXPECT_EQ(doc.board->card_panel->card, card_id(doc, c.panel));
            // The title is compared besides the id, so a panel that switched cards but kept the
            // old text would fail.
            EXPECT_EQ(doc.board->card_panel->title, c.panel);
        } else {
            EXPECT_FALSE(doc.board->card_panel);
        }
        if (c.title_edit) {
            ASSERT_TRUE(doc.board->title_edit);
            EXPECT_EQ(doc.board->title_edit->id, card_id(doc, c.title_edit));
        } else {
            EXPECT_FALSE(doc.board->title_edit);
        }
    }
}

// A board draws none of the page's menus and prompts, and has no caret for a format:
// the keys that open or apply them there change nothing, and the board keeps its keys.
TEST(BoardMessages, PageMenusAndFormatsOpenNothingOnABoard)
{
    using note::MenuCode;
    struct Case {
        char const* name;
        NoteMessage message;
    };
    // Bold comes both as a format and as a menu's command, since the two are separate messages and
    // each has to leave the board alone.
    Case const cases[] = {
        { "Markdown commands", NoteMessage::run(MenuCode::OpenSlashMenu) },
        { "link", NoteMessage::format(FormatCode::Link) },
        { "link to a note", NoteMessage::format(FormatCode::LinkToNote) },
        { "bold", NoteMessage::format(FormatCode::Bold) },
        { "bold chosen in a menu", NoteMessage::run(FormatCode::Bold) },
        { "heading", NoteMessage::format(FormatCode::Text, 2) },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Doc doc = board_of(CARD);
        DocView view;
        // With a card selected, a format that wrongly reached the board would have something to
        // act on.
        doc.board->selection = { card_id(doc, "card") };
        auto const before = markdown(doc);
        // The cases are const and update is given a message to move from, so it gets a copy.
        NoteMessage m = c.message;
        (void)doc.update(view, std::move(m));
        EXPECT_FALSE(doc.has_popup(view));
        EXPECT_FALSE(view.page_focused) << "the keys stay with the board";
        EXPECT_EQ(markdown(doc), before);
        EXPECT_EQ(doc.board->selection, std::vector<std::uint64_t> { card_id(doc, "card") });
    }
}

// A save while a title is typed writes the typed title and leaves the editor open;
// Escape (or Ctrl+Z) then still goes back to the title the edit began with, however
// many saves took the title meanwhile, and a card made for the edit goes.
TEST(BoardMessages, ASaveDuringATitleEditLeavesEscapeItsStart)
{
    std::string const read = FRONT + "## To do\n\n- old\n\n## Done\n";
    struct Case {
        char const* name;
        bool new_card;
        // Typed in turn, with a save after each one.
        std::vector<std::string> saved_titles;
        // Ends the edit with undo instead of Escape; both must lead back to the same text.
        bool by_undo;
    } const cases[] = {
        { "a card's title, saved once", false, { "renamed" }, false },
        { "a card's title, saved twice", false, { "renamed", "renamed again" }, false },
        { "a card's title, saved, then Ctrl+Z", false, { "renamed" }, true },
        { "a new card's title, saved once", true, { "fresh" }, false },
        { "a new card's title, saved twice", true, { "fresh", "fresher" }, false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Doc doc = board_of(read);
        DocView view;
        if (c.new_card)
            (void)doc.update(view, NoteMessage::of_board(BoardAction::of(BoardAction::Kind::AddCard, doc.board->columns[0].id)));
        else
            (void)doc.update(view, NoteMessage::of_board(BoardAction::of(BoardAction::Kind::EditTitle, card_id(doc, "old"))));
        for (auto const& title : c.saved_titles) {
            (void)doc.update(view, NoteMessage::with_text(Tag::BoardTitleChanged, title));
            (void)settle_title_edit(doc, view);
            ASSERT_TRUE(doc.board->title_edit) << "the editor stays open";
            std::string const saved = doc.current_text();
            // The line break after the title matters: without it "renamed" would also be found in
            // "- renamed again".
            EXPECT_NE(saved.find("- " + title + "\n"), std::string::npos) << saved;
        }
        if (c.by_undo)
            (void)doc.undo(view);
        else
            (void)doc.update(view, NoteMessage::of(Tag::EndCardEdit));
        EXPECT_FALSE(doc.board->title_edit);
        // Compared with the text from before the edit, not with the last save; for a new card this
        // also shows that its line is gone.
        EXPECT_EQ(markdown(doc), read);
        // Were every save its own undo step, two saves would leave one behind here.
        EXPECT_TRUE(doc.undo_stack.empty()) << "the edit was one step, taken back";
    }
}
