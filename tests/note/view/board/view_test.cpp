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
    // How this pane shows the note.
    note::doc::DocView view;
    kit::Simulator sim { [this] { return note::view::board::view_board(doc, view, *doc.board, 1, settings::NoteFont::Sans); }, { 900, 600 },
        kit::Theme("Test", { kit::Color { 0, 0, 0, 1 }, kit::Color { 1, 1, 1, 1 } }) };

    void pump()
    {
        for (auto& m : sim.take<NoteMessage>())
            (void)doc.update(view, std::move(m));
    }
    void open(std::size_t card)
    {
        (void)doc.update(view, NoteMessage::of_board(BoardAction::of(BoardAction::Kind::OpenCard, doc.board->cards.at(card).id)));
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
    (void)doc.update(view, NoteMessage::of_board(BoardAction::of(BoardAction::Kind::AddColumn, doc.board->lanes.at(0).id)));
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


// A board wider than its pane shows a scroll bar along the pane's bottom, and dragging
// its scroller scrolls the board as far as the scroller went; a board that fits shows
// none.
TEST_F(BoardView, AWideBoardShowsAScrollBarThatScrollsIt)
{
    namespace L = note::board::layout;
    auto const with_columns = [](int count) {
        std::string text = "---\nview: board\n---\n\n";
        for (int i = 0; i < count; ++i)
            text += "## C" + std::to_string(i) + "\n\n";
        return text;
    };
    float const width = 900;
    // The bar's middle, and the empty board above it.
    int const bar_y = 595;
    int const board_y = 560;
    doc = note::doc::Doc::create({ "board.md", with_columns(2), std::nullopt });
    sim.frame();
    pump();
    ASSERT_LE(L::content_size(doc.board->layout).first, width);
    QImage const fits = sim.render();
    EXPECT_EQ(fits.pixelColor(100, bar_y), fits.pixelColor(100, board_y)) << "a board that fits shows a bar";

    doc = note::doc::Doc::create({ "board.md", with_columns(6), std::nullopt });
    sim.frame();
    pump();
    float const content = L::content_size(doc.board->layout).first;
    float const length = width * width / content;
    int const held = int(length / 2);
    QImage const wide = sim.render();
    if (char const* path = std::getenv("TOVRA_BOARD_BAR_PICTURE"))
        wide.save(path);
    EXPECT_NE(wide.pixelColor(held, bar_y), wide.pixelColor(held, board_y)) << "no scroller on the bottom edge";

    sim.move_to({ float(held), float(bar_y) });
    sim.press(kit::core::mouse::Button::Left);
    for (int step = 1; step <= 6; ++step) {
        sim.move_to({ float(held + 50 * step), float(bar_y) });
        pump();
    }
    sim.release(kit::core::mouse::Button::Left);
    pump();
    EXPECT_NEAR(doc.board->scroll.first, 300 / (width - length) * (content - width), 0.5);
}
}

// The focusable fields of the open card's panel, in order (title, details, the tasks,
// "Add a task"), and whether each holds the keys.
struct PanelFields final : kit::core::Operation {
    std::vector<std::pair<kit::core::Rectangle, bool>> fields;
    void focusable(std::optional<kit::core::Id> const&, kit::core::Rectangle bounds, kit::core::Focusable& field) override
    {
        fields.emplace_back(bounds, field.is_focused());
    }
};

// The focus operations of a task, run on the window as the runtime runs them.
void run_operations(kit::Simulator& sim, kit::core::task::Node& node)
{
    namespace task = kit::core::task;
    if (auto* operate = std::get_if<task::Operate>(&node.action))
        sim.operate(*operate->operation);
    else if (auto* batch = std::get_if<task::Batch>(&node.action))
        for (auto& inner : batch->tasks)
            run_operations(sim, inner);
    else if (auto* chain = std::get_if<task::Chain>(&node.action)) {
        run_operations(sim, *chain->first);
        run_operations(sim, *chain->second);
    } else if (auto* map = std::get_if<task::Map>(&node.action))
        run_operations(sim, *map->inner);
}

struct CardPanelKeys : BoardView {
    void pump_running()
    {
        for (auto& m : sim.take<NoteMessage>()) {
            auto node = doc.update(view, std::move(m)).node();
            run_operations(sim, node);
        }
        sim.frame();
    }
    void click(kit::core::Point at)
    {
        sim.frame();
        sim.click(at);
        pump_running();
    }
    void type(std::string_view text)
    {
        for (char c : text) {
            kit::core::keyboard::KeyPressed k;
            k.key = kit::core::keyboard::Key::of(std::string(1, c));
            k.modified_key = k.key;
            k.text = std::string(1, c);
            sim.key(std::move(k));
            pump_running();
        }
    }
    std::vector<std::pair<kit::core::Rectangle, bool>> fields()
    {
        PanelFields find;
        sim.frame();
        sim.operate(find);
        return find.fields;
    }
    std::string details() const { return doc.board->card_panel->details_content.text(); }
};

// A press on a label or on the space between the fields gives the keys to the field
// nearest to it, never to nothing.
TEST_F(CardPanelKeys, APressBetweenFieldsGivesTheKeysToTheNearestField)
{
    sim.frame();
    pump();
    open(0);
    auto before = fields();
    ASSERT_EQ(before.size(), 6u) << "title, details, three tasks, Add a task";
    auto const details_box = before[1].first;
    auto const add = before[5].first;

    // In the space just above "Add a task", between it and the last task.
    click({ add.x + 40, add.y - 4 });
    type("Pay");
    EXPECT_EQ(doc.board->card_panel->new_task, "Pay");
    EXPECT_TRUE(fields()[5].second) << "Add a task has the keys";

    // On the "Tasks" label, above the progress row and the tasks.
    click({ add.x + 10, before[2].first.y - 34 });
    type("!");
    EXPECT_EQ(doc.board->card_panel->new_task, "Pay!");

    // On the "Details" label, above the details.
    click({ details_box.x + 10, details_box.y - 12 });
    type("More");
    EXPECT_NE(details().find("More"), std::string::npos) << details();
}
