#include "note/view/board/board_view.hpp"

#include "kit/gui.hpp"
#include "kit/simulator.hpp"
#include "note/board/edits.hpp"
#include "note/board/model.hpp"
#include "note/message.hpp"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using note::NoteMessage;
using note::board::BoardAction;
using Tag = NoteMessage::Tag;

std::string const BOARD = "---\nview: board\n---\n\n## To do\n\n- [ ] card\n  - [x] one\n  - [ ] two\n  - [ ] three\n\n## Done\n\nplain\n";

// The board note view over a note, its messages applied as the note pane applies them.
struct BoardView : test::Gui {
    note::doc::Doc doc = note::doc::Doc::create({ "board.md", BOARD, std::nullopt });
    kit::Simulator sim { [this] { return note::view::view_board(doc, *doc.board, 1, settings::NoteFont::Sans); }, { 900, 600 },
        kit::Theme("Test", { kit::Color { 0, 0, 0, 1 }, kit::Color { 1, 1, 1, 1 } }) };

    void pump()
    {
        for (auto& m : sim.take<NoteMessage>())
            (void)doc.update(std::move(m));
    }
    void open(std::size_t card)
    {
        (void)doc.update(NoteMessage::of_board(BoardAction::of(BoardAction::Kind::OpenCard, doc.board->cards.at(card).id)));
        sim.frame();
        pump();
    }
};

TEST_F(BoardView, CardPanelOverTheDimmedBoard)
{
    sim.frame();
    pump();
    open(0);
    QImage const image = sim.render();
    if (char const* path = std::getenv("TOVRA_BOARD_PANEL_PICTURE"))
        image.save(path);
    // The panel's middle is its surface, the board beside it shows through the backdrop.
    EXPECT_NE(image.pixelColor(450, 100), image.pixelColor(20, 580));
    // A press on the backdrop closes the panel, a press inside it does not.
    sim.click({ 450, 200 });
    pump();
    EXPECT_TRUE(doc.board->card_panel);
    sim.click({ 20, 580 });
    pump();
    EXPECT_FALSE(doc.board->card_panel);
}


}
