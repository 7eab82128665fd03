/*
 * Drives a board canvas with simulated frames, mouse input and passing time, and checks the
 * actions it publishes and the Markdown they lead to. Input goes to the simulator; pump takes the
 * published actions, records them and applies them to the document, from which the next view is
 * built. A test therefore pumps after its input and before it looks at the recorded actions or the
 * document. Each test starts with a frame, because the first one publishes the resize that gives
 * the board its viewport.
 */
#include "note/board/canvas/canvas.hpp"

#include "kit/gui.hpp"
#include "kit/simulator.hpp"
#include "note/board/canvas/text_engine.hpp"
#include "note/board/edits.hpp"
#include "note/board/layout/geometry.hpp"
#include "note/board/model.hpp"
#include "note/doc/editable.hpp"
#include "note/markdown.hpp"
#include "theme/theme.hpp"

#include <QImage>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>

namespace {

using namespace std::chrono_literals;
using note::board::BoardAction;
using Kind = BoardAction::Kind;
namespace L = note::board::layout;

std::string const FRONT = "---\nview: board\n---\n\n";
std::string const BOARD = FRONT + "## To do\n\n- a\n- b\n\n## Done\n\n- c\n";

// A board note in a canvas, its actions applied as the note pane applies them.
struct Board : test::Gui {
    note::doc::Doc doc = note::doc::Doc::create({ "board.md", BOARD, std::nullopt });
    note::doc::DocView doc_view;
    // Every action since the test began, in the order published. It is not cleared between steps,
    // so tests look at its last entry or at the whole list.
    std::vector<BoardAction> seen;
    // The 900 by 500 given here is the size that the first Resize action reports as the viewport.
    kit::Simulator sim { [this] { return view(); }, { 900, 500 }, kit::Theme("Test", { kit::Color { 0, 0, 0, 1 }, kit::Color { 1, 1, 1, 1 } }) };

    float scale { 1 };

    // Selection and scroll live in the document, not in the canvas, so each canvas built here
    // shows what the last applied action left there.
    kit::Element view()
    {
        note::board::canvas::BoardCanvas canvas(doc.board->layout);
        canvas.selection = doc.board->selection;
        canvas.scroll = doc.board->scroll;
        canvas.scale = scale;
        return kit::Element(std::move(canvas));
    }

    // Applies what the canvas published; the next event sees the rebuilt view.
    void pump()
    {
        for (auto& action : sim.take<BoardAction>()) {
            // Recorded before it is applied and whatever the result, so the list also holds
            // actions that leave the document as it was.
            seen.push_back(action);
            (void)note::board::apply_action(doc, doc_view, action);
        }
    }

    std::vector<Kind> kinds() const
    {
        std::vector<Kind> out;
        for (auto const& a : seen)
            out.push_back(a.kind);
        return out;
    }

    // The middle of the card's width, but 10 below its top edge rather than half its height.
    // Subtracting the scroll turns layout coordinates into window coordinates, so the point has to
    // be computed again once the layout or the scroll changes.
    kit::Point centre_of_card(std::size_t i) const
    {
        L::Rect const r = L::card_rect(doc.board->layout, i);
        return { r.x + r.width / 2 - doc.board->scroll.first, r.y + 10 - doc.board->scroll.second };
    }

    // Drawing a frame can itself publish actions, as the first one does with Resize, so they are
    // applied at once.
    void frame()
    {
        sim.frame();
        pump();
    }

    // Moves in four equal steps with a frame after each: from x 100 to x 300 the pointer passes
    // 150, 200, 250 and 300. The button is still down at the end, so the caller decides what
    // happens before the release.
    void drag(kit::Point from, kit::Point to)
    {
        sim.move_to(from);
        sim.press(kit::core::mouse::Button::Left);
        pump();
        for (int step = 1; step <= 4; ++step) {
            sim.move_to({ from.x + (to.x - from.x) * static_cast<float>(step) / 4, from.y + (to.y - from.y) * static_cast<float>(step) / 4 });
            sim.advance(16ms);
            frame();
        }
    }

    std::string markdown() const { return note::markdown::write(doc.model); }
};

TEST_F(Board, FirstFrameResizesAndAClickOpensTheCard)
{
    frame();
    ASSERT_EQ(kinds(), std::vector<Kind> { Kind::Resize });
    EXPECT_EQ(doc.board->viewport, (std::pair<float, float> { 900, 500 }));
    sim.advance(500ms);
    sim.click(centre_of_card(0));
    pump();
    EXPECT_EQ(kinds(), (std::vector<Kind> { Kind::Resize, Kind::SelectCard }));
    // It opens once no second click came to make it a double click.
    sim.advance(300ms);
    frame();
    EXPECT_EQ(kinds(), (std::vector<Kind> { Kind::Resize, Kind::SelectCard, Kind::OpenCard }));
    ASSERT_TRUE(doc.board->card_panel);
}

TEST_F(Board, DraggingACardMovesIt)
{
    frame();
    // The point is (446, 70), near the top of the second column, so the dropped card lands before
    // c and not after it.
    kit::Point const done_column { 24 + 286 + 136, 24 + 44 + 2 };
    drag(centre_of_card(0), done_column);
    sim.release(kit::core::mouse::Button::Left);
    pump();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().kind, Kind::MoveCards);
    EXPECT_EQ(markdown(), FRONT + "## To do\n\n- b\n\n## Done\n\n- a\n- c\n");
    // The card glides from where it was let go; frames keep coming until it settles.
    frame();
    EXPECT_EQ(sim.redraw_request().kind, kit::RedrawRequest::Kind::NextFrame);
}

TEST_F(Board, AReloadInTheMiddleOfADragEndsItWithoutADrop)
{
    frame();
    // The card is held over the other column when the reload comes, and the reloaded text no
    // longer has that card.
    drag(centre_of_card(0), { 24 + 286 + 136, 24 + 44 + 30 });
    doc.reload_text(doc_view, FRONT + "## To do\n\n- b\n\n## Done\n\n- c\n");
    // A further move and the release must find no drag to finish: a drop here would publish
    // MoveCards for a card that is gone.
    sim.move_to({ 24 + 286 + 140, 24 + 44 + 40 });
    frame();
    sim.release(kit::core::mouse::Button::Left);
    pump();
    for (auto const& a : seen)
        EXPECT_NE(a.kind, Kind::MoveCards);
    EXPECT_EQ(markdown(), FRONT + "## To do\n\n- b\n\n## Done\n\n- c\n");
}

TEST_F(Board, DraggingAColumnMovesItAndAClickOnItsHeaderRenames)
{
    frame();
    // From the header of Done, at (410, 46), to (54, 46) in the first column, which puts Done in
    // front of To do together with its cards.
    drag({ 24 + 286 + 100, 24 + 22 }, { 24 + 30, 24 + 22 });
    sim.release(kit::core::mouse::Button::Left);
    pump();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().kind, Kind::MoveColumn);
    EXPECT_EQ(markdown(), FRONT + "## Done\n\n- c\n\n## To do\n\n- a\n- b\n");
    sim.advance(1s);
    frame();
    // The same point where the drag began. To do is the second column by now, and a press and
    // release without movement edits a title instead of moving a column.
    sim.click({ 24 + 286 + 100, 24 + 22 });
    pump();
    EXPECT_EQ(seen.back().kind, Kind::EditTitle);
    ASSERT_TRUE(doc.board->title_edit);
}

TEST_F(Board, DoubleClickEditsRightPressOpensTheMenuWheelScrolls)
{
    frame();
    // Taken once, so that both clicks land on the same spot and count as a double click.
    kit::Point const card = centre_of_card(1);
    sim.click(card);
    pump();
    sim.click(card);
    pump();
    EXPECT_EQ(seen.back().kind, Kind::EditTitle);
    // Far longer than the 300 ms after which a single click opens its card, so an open still
    // waiting would have shown up by now.
    sim.advance(1s);
    frame();
    for (auto const& a : seen)
        EXPECT_NE(a.kind, Kind::OpenCard) << "a double click renames and does not open";
    sim.move_to(card);
    sim.press(kit::core::mouse::Button::Right);
    pump();
    EXPECT_EQ(seen.back().kind, Kind::CardMenu);
    // The wheel's sign is turned round: a delta of -30 pixels at scale 1 scrolls the board by +30.
    sim.event(kit::core::mouse::WheelScrolled { { kit::core::mouse::ScrollUnit::Pixels, 0, -30 } });
    pump();
    EXPECT_EQ(seen.back().kind, Kind::Scroll);
    EXPECT_EQ(seen.back().y, 30);
}

// Touchpad pixels are divided by the screen's scale; a scale not known yet scrolls
// by the pixels as they come, never by an infinite amount.
TEST_F(Board, PixelScrollsFollowTheScale)
{
    frame();
    sim.move_to({ 400, 300 });
    for (float const s : { 2.0f, 0.0f }) {
        SCOPED_TRACE(s);
        // Reaches the canvas through view(), which copies it into the canvas it builds next.
        scale = s;
        sim.event(kit::core::mouse::WheelScrolled { { kit::core::mouse::ScrollUnit::Pixels, 0, -30 } });
        pump();
        ASSERT_EQ(seen.back().kind, Kind::Scroll);
        // At scale 2 the 30 pixels become 15; at scale 0 they stay 30. As the two results differ,
        // the Scroll left from the first pass cannot stand in for a missing one in the second.
        EXPECT_EQ(seen.back().y, s > 0 ? 15 : 30);
    }
}

TEST_F(Board, PressOnEmptyBoardClearsTheSelectionAndPans)
{
    frame();
    // Selects a card first; without it the check for an empty selection below would prove nothing.
    sim.click(centre_of_card(0));
    pump();
    sim.advance(1s);
    sim.move_to({ 700, 400 });
    sim.press(kit::core::mouse::Button::Left);
    pump();
    EXPECT_EQ(seen.back().kind, Kind::ClearSelection);
    EXPECT_TRUE(doc.board->selection.empty());
    // Checked before the release, since the grabbing cursor belongs to a pan with the button held.
    EXPECT_EQ(sim.interaction(), kit::Interaction::Grabbing);
    sim.release(kit::core::mouse::Button::Left);
}

// A picture of a board with lanes, colours, tasks, chips and a selection, drawn
// with the real text engine, for the eye (written when TOVRA_BOARD_PICTURE names a file).
TEST_F(Board, Draws)
{
    note::board::canvas::use_text_engine();
    // One day before the due date in the text below, so the picture does not depend on the day the
    // test runs.
    note::board::set_fixed_today(dates::Date { std::chrono::year(2026), std::chrono::December, std::chrono::day(17) });
    doc.reload_text(doc_view, "---\nview: board\ncolors:\n  \"## To do\": blue\n  \"## Doing\": green\n---\n\n# Plan\n\n## To do\n\n"
                    "- [ ] Write the **report** @due(2026-12-18) #work\n  - [x] outline\n  - [ ] draft\n- Call the garage\n\n"
                    "## Doing\n\n- [x] Paint the fence\n  notes on colour\n\n## Done\n");
    // Set after the reload, because the id has to come from the cards of the new text. Index 1 is
    // "Call the garage", the card the cases below call selected.
    doc.board->selection = { doc.board->cards.at(1).id };
    // This frame's Resize sets the viewport; the picture is taken after a second frame, a second
    // later, which is drawn with it.
    frame();
    sim.advance(1s);
    frame();
    QImage const image = sim.render();
    EXPECT_FALSE(image.isNull());
    if (char const* path = std::getenv("TOVRA_BOARD_PICTURE"))
        image.save(path);
    note::board::set_fixed_today(std::nullopt);

    // Each box in its colour where the layout puts it: a column's fill tinted by its
    // colour, beside its title; a card's fill in its top right corner, clear of text.
    auto const& palette = theme::current_palette();
    auto const colours = theme::board_colors(palette);
    auto const& layout = doc.board->layout;
    // Layout coordinates less the scroll give the pixel in the picture, as in centre_of_card.
    auto const [sx, sy] = doc.board->scroll;
    auto column_point = [&](std::size_t c) {
        return QPoint(int(L::column_x(layout.columns[c]) + 3 - sx), int(L::column_top(layout, c) + L::header_height(layout.columns[c]) / 2 - sy));
    };
    auto card_point = [&](std::size_t i) {
        L::Rect const r = L::card_rect(layout, i);
        return QPoint(int(r.x + r.width - 7 - sx), int(r.y + 7 - sy));
    };
    // The enum's value serves as the index into the palette's branches, so the two have to keep
    // the same order.
    auto tinted = [&](note::board::ColumnColor c) { return colours.column.mix(palette.branch(static_cast<std::size_t>(c)), 0.06f); };
    // The selected card is expected to have the same fill as the others: a selection may not tint
    // this corner.
    struct Case {
        char const* what;
        QPoint at;
        kit::Color colour;
    } const cases[] {
        { "To do, blue", column_point(0), tinted(note::board::ColumnColor::Blue) },
        { "Doing, green", column_point(1), tinted(note::board::ColumnColor::Green) },
        { "Done, no colour", column_point(2), colours.column },
        { "the report", card_point(0), colours.card },
        { "the garage, selected", card_point(1), colours.card },
        { "the fence", card_point(2), colours.card },
    };
    for (auto const& c : cases) {
        QColor const got = image.pixelColor(c.at);
        // Allows a difference of 2 in 255 for rounding and blending: a wanted 0.5 becomes 128, and
        // 126 to 130 pass.
        auto const near = [](int got, float want) { return std::abs(got - int(std::lround(want * 255))) <= 2; };
        EXPECT_TRUE(near(got.red(), c.colour.r) && near(got.green(), c.colour.g) && near(got.blue(), c.colour.b))
            << c.what << " at " << c.at.x() << "," << c.at.y() << ": " << got.name().toStdString();
    }
}

}
