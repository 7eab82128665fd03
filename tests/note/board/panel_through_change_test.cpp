// A board's open card while its file's text comes in from outside (read again, merged
// by a save that found the file changed, with keys typed into the card meanwhile): the
// panel stays on its card, its caret where it was, and every key typed into it is in
// the note; it closes only when the card is gone.

#include "board_fixture.hpp"
#include "note/board/panel.hpp"
#include "note/message.hpp"
#include "../doc/doc_driver.hpp"

#include <functional>

namespace board_test {

namespace {

using kit::core::editor::Action;
using note::NoteMessage;

// The board with its card "open" holding a task and `details`; `other` is a card two
// lines above it, so that a change there and one typed into the details merge.
std::string board(std::string const& details, std::string const& other = "other", std::string const& open = "open")
{
    return FRONT + "## To do\n\n- " + other + "\n- first\n- " + open + "\n  - [ ] task\n  - " + details + "\n- after\n\n## Done\n\n- last\n";
}

void type_details(Doc& doc, DocView& view, std::string_view text)
{
    for (char c : text) {
        NoteMessage m { NoteMessage::Tag::CardDetailsAction };
        m.action = Action::insert(std::string(1, c));
        (void)doc.update(view, m);
    }
}

// A save of the note as it stands, which found the file changed to `outside` and wrote
// the two merged, `written`; `meanwhile` is typed into the card before its answer.
void save_merged(Doc& doc, DocView& view, std::string const& written, std::string_view meanwhile)
{
    std::uint64_t const revision = doc.revision;
    std::string const handed = markdown(doc);
    doc.saving = true;
    type_details(doc, view, meanwhile);
    drive::settle(doc, view, doc.apply_save_result(revision, SavedNote { stamp_of(written, std::nullopt), std::nullopt, share(written), share(handed) }));
}

}

TEST(CardPanelThroughAChange, KeepsItsCardCaretAndKeys)
{
    struct Road {
        char const* name;
        // The keys typed into the details before and while the change comes in.
        std::string before;
        std::string meanwhile;
        std::function<void(Doc&, DocView&, std::function<std::string(std::string const&)> const&)> change;
    } const roads[] = {
        { "changed outside, read again", "", "",
            [](Doc& doc, DocView& view, auto const& outside) { drive::settle(doc, view, doc.set_text(drive::disk(outside("detail")))); } },
        { "merged by its save, typed into before", "X", "",
            [](Doc& doc, DocView& view, auto const& outside) { save_merged(doc, view, outside("detailX"), ""); } },
        { "merged by its save, typed into while it ran", "X", "BC",
            [](Doc& doc, DocView& view, auto const& outside) { save_merged(doc, view, outside("detailX"), "BC"); } },
    };
    struct Change {
        char const* name;
        // The file's text from outside, given the card's details as they were saved.
        std::function<std::string(std::string const&)> outside;
        std::string title;
    } const changes[] = {
        { "another card's line", [](std::string const& d) { return board(d, "other, edited"); }, "open" },
        { "a card added above", [](std::string const& d) { return board(d).insert(board(d).find("- other"), "- added\n\n"); }, "open" },
        { "the card's own title", [](std::string const& d) { return board(d, "other", "open, renamed"); }, "open, renamed" },
    };
    for (auto const& change : changes) {
        for (auto const& road : roads) {
            SCOPED_TRACE(std::string(change.name) + ", " + road.name);
            Doc doc = board_of(board("detail"));
            DocView view;
            (void)apply_action(doc, view, BoardAction::of(BoardAction::Kind::OpenCard, card_id(doc, "open")));
            NoteMessage end { NoteMessage::Tag::CardDetailsAction };
            end.action = Action::move(kit::core::editor::Motion::DocumentEnd);
            (void)doc.update(view, end);
            type_details(doc, view, road.before);
            road.change(doc, view, change.outside);
            ASSERT_TRUE(doc.board->card_panel) << "the panel stays";
            auto const& panel = *doc.board->card_panel;
            EXPECT_EQ(card_title(doc.model.blocks, panel.card), change.title);
            type_details(doc, view, "G");
            std::string const typed = "detail" + road.before + road.meanwhile + "G";
            EXPECT_EQ(panel.details_content.text(), "- " + typed);
            EXPECT_EQ(markdown(doc), change.outside(typed));
        }
    }
}

TEST(CardPanelThroughAChange, ClosesWhenItsCardIsGone)
{
    Doc doc = board_of(board("detail"));
    DocView view;
    (void)apply_action(doc, view, BoardAction::of(BoardAction::Kind::OpenCard, card_id(doc, "open")));
    std::string gone = board("detail");
    gone.erase(gone.find("- open"), std::string_view("- open\n  - [ ] task\n  - detail\n").size());
    drive::settle(doc, view, doc.set_text(drive::disk(gone)));
    EXPECT_FALSE(doc.board->card_panel);
}

}
