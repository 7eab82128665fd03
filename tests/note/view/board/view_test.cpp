#include "note/view/board/board_view.hpp"

#include "kit/gui.hpp"
#include "kit/simulator.hpp"
#include "note/board/edits.hpp"
#include "note/board/layout/geometry.hpp"
#include "note/board/model.hpp"
#include "note/message.hpp"
#include "theme/theme.hpp"

#include <QImage>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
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

// A column added past the right edge of a board of three comes into view, its title
// field where it shows, and its colour picker lies over the column: nothing of the
// column shows through the panel, "no colour" is an empty ring, and the ring round
// the current choice leaves the swatch inside it to be seen.
TEST_F(BoardView, ANewColumnComesIntoViewWithItsPickerClear)
{
    namespace L = note::board::layout;
    doc = note::doc::Doc::create({ "board.md", "---\nview: board\n---\n\n## To do\n\n- a\n\n## Doing\n\n## Done\n", std::nullopt });
    sim.frame();
    pump();
    (void)doc.update(NoteMessage::of_board(BoardAction::of(BoardAction::Kind::AddColumn, doc.board->lanes.at(0).id)));
    sim.frame();
    pump();
    // The add-column slot glides out of the new column's place.
    for (int i = 0; i < 30; ++i) {
        sim.advance(std::chrono::milliseconds(16));
        sim.frame();
        pump();
    }
    ASSERT_TRUE(doc.board->title_edit);
    auto const& layout = doc.board->layout;
    ASSERT_EQ(layout.columns.size(), 4u);
    std::size_t const added = 3;
    ASSERT_EQ(layout.columns[added].id, doc.board->title_edit->id);
    auto const [sx, sy] = doc.board->scroll;
    float const x = L::column_x(layout.columns[added]);
    float const top = L::column_top(layout, added);
    EXPECT_GE(x, sx);
    EXPECT_LE(x + L::COLUMN_WIDTH, sx + 900) << "the new column stands past the right edge";
    auto const place = L::title_editor_place(*doc.board);
    ASSERT_TRUE(place);
    EXPECT_LE(place->x + place->width - sx, 900) << "the title field is out of view";

    auto const& palette = theme::current_palette();
    auto const near = [](QColor got, kit::Color want) {
        auto const close = [](int g, float w) { return std::abs(g - int(std::lround(w * 255))) <= 2; };
        return close(got.red(), want.r) && close(got.green(), want.g) && close(got.blue(), want.b);
    };
    float const px = x + 8 - sx;
    float const py = top + 40 - sy;
    auto const swatch = [&](int i) { return QPoint(int(px + 16 + 24 * i), int(py + 16)); };
    kit::Color const panel = palette[theme::ColorRole::SurfaceHi];
    struct Case {
        char const* what;
        std::optional<note::board::ColumnColor> chosen;
    } const cases[] = { { "no colour chosen", std::nullopt }, { "blue chosen", note::board::ColumnColor::Blue } };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        doc.board->title_edit->color = c.chosen;
        QImage const image = sim.render();
        if (char const* path = std::getenv("TOVRA_BOARD_PICKER_PICTURE"))
            image.save(path);
        // The panel away from the swatches is its own surface, with no "+  Add a card" in it.
        int other = 0;
        for (int y = int(py) + 4; y < int(py) + 28; ++y)
            for (int x = int(px) + 4; x < int(px) + 196; ++x) {
                bool by_swatch = false;
                for (int i = 0; i < 8; ++i)
                    by_swatch = by_swatch || std::hypot(x + 0.5 - (px + 16 + 24 * i), y + 0.5 - (py + 16)) < 11.5;
                other += !by_swatch && !near(image.pixelColor(x, y), panel);
            }
        EXPECT_EQ(other, 0) << "pixels of the panel show something else";
        EXPECT_TRUE(near(image.pixelColor(swatch(0)), panel)) << "no colour is filled: " << image.pixelColor(swatch(0)).name().toStdString();
        EXPECT_FALSE(near(image.pixelColor(swatch(0) + QPoint(6, 0)), panel)) << "no colour has no ring";
        EXPECT_TRUE(near(image.pixelColor(swatch(1)), palette.branch(0))) << "blue: " << image.pixelColor(swatch(1)).name().toStdString();
    }
    // The new column's dot, while its picker shows, is an empty ring as well.
    doc.board->title_edit->color.reset();
    QImage const image = sim.render();
    QPoint const dot(int(x + 16 - sx), int(top + 22 - sy));
    kit::Color const column = theme::board_colors(palette).column;
    EXPECT_TRUE(near(image.pixelColor(dot), column)) << image.pixelColor(dot).name().toStdString();
    EXPECT_FALSE(near(image.pixelColor(dot + QPoint(3, 0)), column)) << "the dot has no ring";
}

}
