// Undo and redo leave the caret at the edit they take back or bring again, in every
// editor: the page, the source view and a card's details. Words typed
// at the start, the middle and the end of a line, then Ctrl+Z (and Ctrl+Y), then a letter:
// the letter lands where the words were put in, or right after them.

#include "board_fixture.hpp"

#include "note/board/messages.hpp"
#include "note/message.hpp"
#include "../pane_driver.hpp"

#include <functional>

namespace {

using namespace board_test;
using note::NoteMessage;
using kit::core::editor::Action;

constexpr std::string_view WORDS = "more words";

struct Steps {
    std::size_t caret;
    bool redo;
};

// The line after the words typed at the caret, Ctrl+Z, Ctrl+Y when asked, and "W".
using Road = std::function<std::string(std::string const& line, Steps)>;

std::string on_the_page(std::string const& line, Steps steps)
{
    auto [doc, view] = pane::open("# Alpha\n\n" + line + "\n\nsecond line\n", { 1, steps.caret });
    pane::type(doc, view, std::string(WORDS));
    (void)doc.undo(view);
    if (steps.redo)
        (void)doc.redo(view);
    pane::type(doc, view, "W");
    return doc.model.blocks[1]->text;
}

void type_into(Doc& doc, DocView& view, NoteMessage::Tag tag, std::string_view text)
{
    for (char const c : text) {
        NoteMessage m { tag };
        m.action = Action::insert(std::string(1, c));
        (void)doc.update(view, std::move(m));
    }
}

std::string in_the_source_view(std::string const& line, Steps steps)
{
    auto [doc, view] = pane::open("# Alpha\n\n" + line + "\n\nsecond line\n");
    (void)doc.toggle_source(view);
    doc.mode.source->move_to({ 2, steps.caret });
    type_into(doc, view, NoteMessage::Tag::SourceAction, WORDS);
    (void)doc.undo(view);
    if (steps.redo)
        (void)doc.redo(view);
    type_into(doc, view, NoteMessage::Tag::SourceAction, "W");
    return std::string(doc.mode.source->line(2));
}

// The card's details read "- " and the line.
std::string in_a_cards_details(std::string const& line, Steps steps)
{
    Doc doc = board_of(FRONT + "## To do\n\n- card\n  - " + line + "\n  - other\n\n## Done\n");
    DocView view;
    (void)apply_action(doc, view, BoardAction::of(BoardAction::Kind::OpenCard, card_id(doc, "card")));
    doc.board->card_panel->details_content.move_to({ 0, steps.caret + 2 });
    type_into(doc, view, NoteMessage::Tag::CardDetailsAction, WORDS);
    (void)doc.undo(view);
    if (steps.redo)
        (void)doc.redo(view);
    type_into(doc, view, NoteMessage::Tag::CardDetailsAction, "W");
    return std::string(doc.board->card_panel->details_content.line(0).substr(2));
}

}

TEST(UndoCaretRoads, TheCaretStaysAtTheEditUndoneOrRedone)
{
    struct Place {
        char const* name;
        Road road;
    };
    Place const places[] {
        { "page", on_the_page },
        { "source view", in_the_source_view },
        { "card details", in_a_cards_details },
    };
    std::string const line = "first line";
    struct Case {
        char const* where;
        std::size_t caret;
    };
    Case const cases[] { { "start", 0 }, { "middle", 5 }, { "end", line.size() } };
    for (Place const& place : places)
        for (Case const& c : cases)
            for (bool const redo : { false, true }) {
                SCOPED_TRACE(::testing::Message() << place.name << ", at the " << c.where << (redo ? ", undone and redone" : ", undone"));
                std::string want = line;
                want.insert(c.caret, redo ? std::string(WORDS) + "W" : "W");
                EXPECT_EQ(place.road(line, { c.caret, redo }), want);
            }
}
