#include "kit/core/operation.hpp"
#include "kit/simulator.hpp"
#include "kit/user_interface.hpp"
#include "kit/widget/container.hpp"
#include "kit/widget/flex.hpp"
#include "kit/widget/space.hpp"
#include "kit/widget/text.hpp"
#include "note/doc/editable.hpp"
#include "note/message.hpp"
#include "note/view/format.hpp"
#include "note/view/note_view.hpp"
#include "note/view/parts.hpp"
#include "view_fixture.hpp"
#include "../../support/paint.hpp"

#include <QImage>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

namespace {

using note::NoteMessage;
using Tag = NoteMessage::Tag;
namespace keyboard = kit::core::keyboard;

using NotePopups = test::NoteViewTest;

// A pane whose tasks' focus operations are run on the window, as the runtime runs them.
struct Pane {
    note::doc::Doc doc;
    // How this pane shows the note.
    note::doc::DocView view;
    kit::Simulator sim;

    explicit Pane(std::string_view markdown)
        : doc(note::doc::Doc::create({ "/notes/pane.md", std::string(markdown), {} }))
        , sim([this] { return note::view::view_note(doc, view, {}); }, { 800, 600 }, test::kit_theme())
    {
        sim.render();
    }
    void send(NoteMessage m)
    {
        (void)doc.update(view, std::move(m));
        sim.render();
    }
    void focus(kit::core::Id const& id)
    {
        sim.operate(*kit::core::operation::focus(id));
        sim.render();
    }
    void pump()
    {
        for (NoteMessage& m : sim.take<NoteMessage>())
            send(std::move(m));
    }
    void type(std::string text)
    {
        for (char c : text) {
            keyboard::KeyPressed k;
            k.key = keyboard::Key::of(std::string(1, c));
            k.modified_key = k.key;
            k.text = std::string(1, c);
            sim.key(std::move(k));
            pump();
        }
    }
    // Opens the find bar and types the query into it.
    void find(std::string query)
    {
        NoteMessage open { Tag::Find };
        open.find = { note::FindMessage::Kind::Open };
        send(open);
        focus(view.find_input_id);
        type(std::move(query));
    }
    void enter()
    {
        keyboard::KeyPressed k;
        k.key = keyboard::Key::of(keyboard::Named::Enter);
        k.modified_key = k.key;
        sim.key(std::move(k));
        pump();
    }
};

TEST_F(NotePopups, SlashMenuSearchesAndRunsARow)
{
    Pane pane("plain\n");
    pane.send(NoteMessage::run(note::MenuCode::OpenSlashMenu));
    ASSERT_TRUE(pane.view.slash_menu);
    pane.focus(pane.view.slash_menu_id);
    pane.type("sub");
    EXPECT_EQ(pane.view.slash_menu->query, "sub");
    pane.enter();
    EXPECT_FALSE(pane.view.slash_menu);
    EXPECT_EQ(pane.doc.current_text(), "### plain\n");
}

TEST_F(NotePopups, FindBarTypesItsQuery)
{
    Pane pane("one x\n\ntwo x\n");
    pane.find("x");
    EXPECT_EQ(pane.view.find.query, "x");
    EXPECT_EQ(pane.view.find.text.status, "1 of 2");
    pane.enter();
    EXPECT_EQ(pane.view.find.text.status, "2 of 2");
}

// Find over the Markdown source marks its matches in the source text, as the page
// does: with matches, the lines that hold them are drawn otherwise than with none,
// and each match apart; the current one is marked more strongly than the other.
TEST_F(NotePopups, FindInTheSourceMarksItsMatches)
{
    auto shown = [](std::string query) {
        Pane pane("# Notes\n\ngamma one\n\nbeta gamma\n");
        pane.send(NoteMessage::show_as(note::doc::NoteView::Source));
        EXPECT_TRUE(pane.doc.mode.is_source());
        pane.find(std::move(query));
        return pane.sim.render();
    };
    QImage const marked = shown("gamma");
    QImage const plain = shown("qqqq");
    // The left part of the pane, away from the find bar at its top right.
    std::vector<std::pair<int, int>> bands; // rows that differ, top to bottom
    std::vector<int> strongest;
    for (int y = 0; y < 600; ++y) {
        int differing = 0, strength = 0;
        for (int x = 0; x < 400; ++x) {
            QColor const a = marked.pixelColor(x, y), b = plain.pixelColor(x, y);
            int const d = std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
            differing += d > 0;
            strength = std::max(strength, d);
        }
        if (differing == 0)
            continue;
        if (!bands.empty() && bands.back().second == y - 1) {
            bands.back().second = y;
            strongest.back() = std::max(strongest.back(), strength);
        } else {
            bands.push_back({ y, y });
            strongest.push_back(strength);
        }
    }
    ASSERT_EQ(bands.size(), 2u) << "two matches, on two lines";
    EXPECT_GT(strongest[0], strongest[1]) << "the current match, the first, is marked more strongly";
}

TEST_F(NotePopups, TagMenuTakesATypedTag)
{
    Pane pane("Note\n");
    pane.doc.set_selection(pane.view, note::doc::DocSelection::at({ 0, 4 }));
    pane.send(NoteMessage::of_edit(note::edit::EditAction::insert(" ")));
    pane.send(NoteMessage::of_edit(note::edit::EditAction::insert("#")));
    ASSERT_TRUE(pane.view.tag_menu);
    pane.focus(pane.view.tag_menu_id);
    pane.type("idea ");
    EXPECT_FALSE(pane.view.tag_menu);
    EXPECT_EQ(pane.doc.model.blocks[0]->text, "Note #idea ");
}

// Every day cell of a calendar laid out by `layout`, in reading order: the boxes of
// the calendar's cell size, each once.
void collect_cells(kit::layout::Node const& node, kit::Point at, std::vector<kit::core::Rectangle>& cells)
{
    constexpr float CELL = 32;
    at = { at.x + node.position.x, at.y + node.position.y };
    if (node.size.width == CELL && node.size.height == CELL) {
        if (cells.empty() || cells.back().x != at.x || cells.back().y != at.y)
            cells.push_back({ at.x, at.y, CELL, CELL });
        return;
    }
    for (auto const& child : node.children)
        collect_cells(child, at, cells);
}

// A day's number as a calendar cell shows it, alone at `cell` over `background`.
kit::Element day_number_at(kit::core::Rectangle cell, std::string number, std::uint16_t weight, theme::ColorRole colour, kit::Color background)
{
    using namespace kit::widget;
    auto box = container(kit::widget::text(std::move(number)).size(12).line_height(note::view::relative(1.3f)).font(note::view::inter(weight)).color(note::view::role(colour)))
                   .width(kit::Length(cell.width))
                   .height(kit::Length(cell.height))
                   .align_x(kit::Alignment::Center)
                   .align_y(kit::Alignment::Center)
                   .style([background](kit::Theme const&) { return Container::Style { .text_color = std::nullopt, .background = background }; });
    return column(space(kit::Length(1), kit::Length(cell.y)), row(space(kit::Length(cell.x), kit::Length(1)), std::move(box)));
}

// Paging the calendar never moves its arrows: every month, of four, five or six weeks,
// is drawn as tall, so a second click on "›" lands on "›" again, not on a day.
TEST_F(NotePopups, TheDueCalendarIsAsTallInEveryMonth)
{
    Pane pane("- [ ] call\n");
    pane.doc.set_selection(pane.view, note::doc::DocSelection::at({ 0, 4 }));
    pane.send(NoteMessage::of_edit(note::edit::EditAction::insert(" ")));
    (void)pane.doc.open_due_menu(pane.view, dates::Date { std::chrono::year(2026), std::chrono::December, std::chrono::day(25) });
    ASSERT_TRUE(pane.view.due_menu);
    pane.view.due_menu->menu.week_start = std::chrono::Monday;
    std::vector<float> heights;
    // December 2026 (five weeks), January 2027 (six), February 2027 (four).
    for (int month = 0; month < 3; ++month) {
        kit::Tree tree;
        kit::UserInterface ui(*note::view::due_picker_view(pane.view), tree, { 300, 900 });
        heights.push_back(ui.root_layout().size.height);
        pane.view.due_menu->shown_month += std::chrono::months(1);
    }
    EXPECT_EQ(heights[1], heights[0]);
    EXPECT_EQ(heights[2], heights[0]);
}

TEST_F(NotePopups, DuePickerAndItsCalendarDraw)
{
    Pane pane("- [ ] call\n");
    pane.doc.set_selection(pane.view, note::doc::DocSelection::at({ 0, 4 }));
    pane.send(NoteMessage::of_edit(note::edit::EditAction::insert(" ")));
    (void)pane.doc.open_due_menu(pane.view, dates::Date { std::chrono::year(2026), std::chrono::February, std::chrono::day(2) });
    ASSERT_TRUE(pane.view.due_menu);
    pane.view.due_menu->menu.week_start = std::chrono::Monday;
    pane.view.style_menu_open = true;
    QImage const image = pane.sim.render();
    EXPECT_FALSE(image.isNull());

    // February 2026 from Monday 26 January: six weeks, the last March's first days,
    // today the 2nd.
    kit::Size const size { 300, 700 };
    auto picker = [&] { return *note::view::due_picker_view(pane.view); };
    kit::Tree tree;
    kit::UserInterface ui(picker(), tree, size);
    std::vector<kit::core::Rectangle> cells;
    collect_cells(ui.root_layout(), {}, cells);
    ASSERT_EQ(cells.size(), 42u);
    QImage const drawn = kit::Simulator(picker, size, test::kit_theme()).render();
    struct Case {
        std::size_t cell;
        char const* number;
        std::uint16_t weight;
        theme::ColorRole colour;
    } const cases[] {
        { 0, "26", text::WEIGHT_NORMAL, theme::ColorRole::Comment },
        { 6, "1", text::WEIGHT_NORMAL, theme::ColorRole::Text },
        { 7, "2", text::WEIGHT_SEMIBOLD, theme::ColorRole::Accent },
        { 15, "10", text::WEIGHT_NORMAL, theme::ColorRole::Text },
        { 33, "28", text::WEIGHT_NORMAL, theme::ColorRole::Text },
        { 34, "1", text::WEIGHT_NORMAL, theme::ColorRole::Comment },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string("cell ") + std::to_string(c.cell) + ", " + c.number);
        auto const& cell = cells[c.cell];
        // The cell's own background, beside the number and clear of its rounded corners.
        QColor const behind = drawn.pixelColor(int(cell.x) + 3, int(cell.y + cell.height / 2));
        kit::Color const background { float(behind.redF()), float(behind.greenF()), float(behind.blueF()), 1 };
        QImage const alone = kit::Simulator([&] { return day_number_at(cell, c.number, c.weight, c.colour, background); }, size, test::kit_theme()).render();
        int differing = 0;
        int inked = 0;
        for (int y = int(cell.y) + 4; y < int(cell.y + cell.height) - 4; ++y)
            for (int x = int(cell.x) + 4; x < int(cell.x + cell.width) - 4; ++x) {
                QColor const got = drawn.pixelColor(x, y);
                QColor const want = alone.pixelColor(x, y);
                auto const near = [](int a, int b) { return std::abs(a - b) <= 2; };
                if (!near(got.red(), want.red()) || !near(got.green(), want.green()) || !near(got.blue(), want.blue()))
                    ++differing;
                if (want != behind)
                    ++inked;
            }
        EXPECT_GT(inked, 10) << "the number has ink";
        EXPECT_EQ(differing, 0);
    }

    pane.focus(pane.view.due_menu_id);
    pane.type("tom");
    pane.enter();
    EXPECT_EQ(pane.doc.model.blocks[0]->text, "call @due(2026-02-03)");
}

TEST_F(NotePopups, MenuRowWindowKeepsTheHighlightInView)
{
    struct Case {
        std::size_t highlighted;
        std::size_t count;
        std::pair<std::size_t, std::size_t> rows;
    } const cases[] = { { 11, 12, { 3, 12 } }, { 5, 12, { 0, 9 } }, { 0, 3, { 0, 3 } }, { 0, 0, { 0, 0 } }, { 8, 9, { 0, 9 } } };
    for (Case const& c : cases)
        EXPECT_EQ(note::view::row_window(c.highlighted, c.count, 9), c.rows);
}

// The first column of the toolbar's box, at its middle row, that shows anything but
// the surface: the first control's ink.
std::pair<QRect, int> first_ink(QImage const& image)
{
    QRgb const surface = test::role_rgb(theme::ColorRole::Surface);
    QRect const box = test::patch_of(image, surface, { 0, 500, 800, 100 }).bounds;
    int x = box.left();
    while (x < box.right() && test::shows(image, x, box.center().y(), surface))
        ++x;
    return { box, x };
}

// With the caret in a plain paragraph the bar starts with Commands; a block with a
// label puts the label and its divider before it, and the bar grows by them.
TEST_F(NotePopups, TheBlockLabelTakesRoomOnlyWhenShown)
{
    Pane pane("# Title\n\nplain\n");
    auto shown = [&](std::uint64_t block) {
        pane.doc.set_selection(pane.view, note::doc::DocSelection::at({ block, 0 }));
        pane.sim.render();
        // A frame well after the label came in: it has slid into its place.
        pane.sim.event(kit::core::window_event::RedrawRequested { std::chrono::steady_clock::now() + std::chrono::seconds(1) });
        return first_ink(pane.sim.render());
    };
    auto const [plain_box, plain_ink] = shown(1);
    ASSERT_GT(plain_box.width(), 100);
    // The box's padding of 4 and half of what the 30-wide button leaves of its 15-px glyph.
    EXPECT_LE(plain_ink - plain_box.left(), 4 + 8 + 4) << "an empty slot before Commands";
    auto const [heading_box, heading_ink] = shown(0);
    EXPECT_EQ(heading_box.width() - plain_box.width(), 76 + 2 + 1 + 2) << "the label, its divider and their spacing";
    EXPECT_LE(heading_ink - heading_box.left(), 4 + 1) << "the label's button first";
}

// The rightmost edge of any node of the layout, in its root's frame.
float right_edge(kit::layout::Node const& node, float left = 0)
{
    float edge = left + node.position.x + node.size.width;
    for (auto const& child : node.children)
        edge = std::max(edge, right_edge(child, left + node.position.x));
    return edge;
}

// In a narrow pane (four side by side) the bar wraps: every button stays inside it.
TEST_F(NotePopups, TheToolbarWrapsInANarrowPane)
{
    auto doc = note::doc::Doc::create({ "/notes/pane.md", "plain\n", {} });
    note::doc::DocView view;
    auto laid_out = [&](float width) {
        kit::Tree tree;
        kit::UserInterface ui(note::view::toolbar_view(doc, view, true), tree, { width, 200 });
        return ui.root_layout();
    };
    auto const wide = laid_out(800);
    auto const narrow = laid_out(240);
    EXPECT_LE(right_edge(wide), 800);
    EXPECT_LE(right_edge(narrow), 240) << "a button is cut off";
    EXPECT_GT(narrow.size.height, wide.size.height) << "the narrow bar takes a second line";
    EXPECT_LT(wide.size.height, 50) << "a wide pane keeps the bar on one line";
}

TEST_F(NotePopups, FormatAtTheCaret)
{
    auto doc = note::doc::Doc::create({ "/notes/a.md", "**bold** plain\n\n#### Deep\n", {} });
    note::doc::DocView view;
    doc.set_selection(view, { { 0, 0 }, { 0, 9 } });
    auto at = note::view::format_at_caret(doc, view);
    EXPECT_TRUE(at.bold);
    EXPECT_EQ(at.kind, static_cast<std::uint8_t>(note::doc::BlockKind::Tag::Paragraph));
    doc.set_selection(view, note::doc::DocSelection::at({ 1, 2 }));
    at = note::view::format_at_caret(doc, view);
    EXPECT_EQ(at.kind, static_cast<std::uint8_t>(note::doc::BlockKind::Tag::Heading));
    EXPECT_EQ(at.level, 4);
    EXPECT_FALSE(at.bold);
    (void)doc.update(view, NoteMessage::of(Tag::ShowAs));
    (void)doc.update(view, NoteMessage::show_as(note::doc::NoteView::Source));
    EXPECT_EQ(note::view::format_at_caret(doc, view), note::view::CaretFormat {});
}

// Both full-width dividers of the text-style menu show, each one sharp line across
// the menu less its padding.
TEST_F(NotePopups, TextStyleMenuDividersSpanTheMenu)
{
    Pane pane("plain\n");
    pane.view.style_menu_open = true;
    QImage const image = pane.sim.render();
    auto const runs = test::longest_runs(image, test::role_rgb(theme::ColorRole::SurfaceHi));
    std::vector<int> lines;
    for (std::size_t y = 0; y < runs.size(); ++y)
        if (runs[y] >= 100)
            lines.push_back(runs[y]);
    EXPECT_EQ(lines, (std::vector<int> { 230 - 12, 230 - 12 }));
}

// The rows from `from` in steps of `step` along column `x` before the first pixel of
// the border colour (a tip's edge), or -1 when none comes.
int rows_to_border(QImage const& image, int x, int from, int step)
{
    QRgb const border = test::role_rgb(theme::ColorRole::Border);
    for (int y = from, rows = 0; y >= 0 && y < image.height(); y += step, ++rows)
        if (test::shows(image, x, y, border))
            return rows;
    return -1;
}

// The last row from `y` in steps of `step` along column `x` that still shows a hovered
// button's background (a tip's shadow may tint it a little).
int button_edge(QImage const& image, int x, int y, int step)
{
    QRgb const hover = test::role_rgb(theme::ColorRole::SurfaceHi);
    while (y + step >= 0 && y + step < image.height() && test::near(image.pixel(x, y + step), hover, 4))
        y += step;
    return y;
}

// The toolbar's tips: text on the surface in a thin border, no shadow, 6 above the
// button and 5 more of the tip's own padding.
TEST_F(NotePopups, ToolbarTipsHaveTheirOwnPlainBox)
{
    Pane pane("plain\n");
    QRgb const surface = test::role_rgb(theme::ColorRole::Surface);
    QImage const before = pane.sim.render();
    // The toolbar's box is the surface at the bottom; Commands holds its first glyph.
    QRect const box = test::patch_of(before, surface, { 0, 500, 800, 100 }).bounds;
    ASSERT_GT(box.width(), 100);
    int const middle = box.center().y();
    int glyph = box.left();
    while (glyph < box.right() && test::shows(before, glyph, middle, surface))
        ++glyph;
    pane.sim.move_to({ float(glyph + 2), float(middle) });
    QImage const hovered = pane.sim.render();
    // A column inside the hovered button, clear of its rounded corners and of the glyph.
    int x = box.left();
    while (x < glyph && !test::near(hovered.pixel(x, middle), test::role_rgb(theme::ColorRole::SurfaceHi), 4))
        ++x;
    x += 3;
    int const top = button_edge(hovered, x, middle, -1);
    // Above the toolbar's own border.
    int const above = rows_to_border(hovered, x, box.top() - 2, -1);
    ASSERT_GE(above, 0) << "no tip above Commands";
    int const tip_bottom = box.top() - 2 - above;
    EXPECT_NEAR(top - 1 - tip_bottom, 6 + 5, 1);
    for (int y = tip_bottom + 1; y < box.top() - 1; ++y)
        EXPECT_EQ(hovered.pixel(x, y), before.pixel(x, y)) << "a shadow under the tip at row " << y;
    EXPECT_TRUE(test::shows(hovered, x, tip_bottom - 2, surface)) << "the opaque surface inside";
    bool text_coloured = false;
    for (int y = tip_bottom - 20; y < tip_bottom; ++y)
        for (int dx = -40; dx <= 40; ++dx)
            text_coloured = text_coloured || test::near(hovered.pixel(x + dx, y), test::role_rgb(theme::ColorRole::Text), 12);
    EXPECT_TRUE(text_coloured) << "the tip's text is in the text colour";
}

// The find bar's arrows keep their tips right under them.
TEST_F(NotePopups, FindArrowTipsTouchTheirButtons)
{
    Pane pane("one x\n\ntwo x\n");
    pane.find("x");
    // The bar sits at the top right; the previous-match arrow is its fourth control.
    pane.sim.move_to({ 713, 33 });
    QImage const hovered = pane.sim.render();
    QRect const button = test::patch_of(hovered, test::role_rgb(theme::ColorRole::SurfaceHi), { 680, 16, 60, 50 }).bounds;
    ASSERT_TRUE(button.contains(713, 33)) << "the hovered arrow";
    int const x = button.left() + 4;
    int const bottom = button_edge(hovered, x, button.center().y(), 1);
    EXPECT_LE(rows_to_border(hovered, x, bottom + 1, 1), 1);
}

}

// The "Aa" button's tip would cover the last rows of the menu it opened: with the menu
// open, the pointer over the button changes nothing outside the button.
TEST_F(NotePopups, TheTextStyleTipHidesWhileItsMenuIsOpen)
{
    Pane pane("plain\n");
    pane.view.style_menu_open = true;
    QImage const before = pane.sim.render();
    // The open menu gives "Aa" the selection colour, in the toolbar at the bottom.
    QRect const button = test::patch_of(before, test::role_rgb(theme::ColorRole::Selection), { 0, 500, 800, 100 }).bounds;
    ASSERT_GT(button.width(), 20);
    pane.sim.move_to({ float(button.center().x()), float(button.center().y()) });
    QImage const hovered = pane.sim.render();
    QRect const around = button.adjusted(-60, -60, 60, 0);
    for (int y = around.top(); y < button.top() - 1; ++y)
        for (int x = around.left(); x <= around.right(); ++x)
            ASSERT_EQ(hovered.pixel(x, y), before.pixel(x, y)) << "a tip over the menu at " << x << ", " << y;
}

// A toolbar button that opens something above the bar (the command menu, the link
// prompt) hides its tip while that is open: a pointer resting on the button does not
// put its tip over what the button opened.
TEST_F(NotePopups, AToolbarTipHidesWhileWhatItOpenedIsOpen)
{
    struct Case {
        char const* name;
        NoteMessage open;
        bool (*is_open)(note::doc::DocView const&);
    };
    NoteMessage const commands = NoteMessage::run(note::MenuCode::OpenSlashMenu);
    NoteMessage const link = NoteMessage::format(note::doc::FormatCode::Link);
    Case const cases[] = {
        { "Commands", commands, [](note::doc::DocView const& v) { return v.slash_menu.has_value(); } },
        { "Link", link, [](note::doc::DocView const& v) { return v.link_prompt.has_value(); } },
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Pane pane("plain words\n");
        pane.send(c.open);
        ASSERT_TRUE(c.is_open(pane.view));
        // The open thing gives its button the selection colour, in the toolbar at the bottom.
        QRect const button = test::patch_of(pane.sim.render(), test::role_rgb(theme::ColorRole::Selection), { 0, 500, 800, 100 }).bounds;
        ASSERT_GT(button.width(), 20);
        pane.sim.move_to({ float(button.center().x()), float(button.center().y()) });
        QImage const resting = pane.sim.render();
        pane.sim.move_to({ 780, 40 });
        QImage const away = pane.sim.render();
        int covered = 0;
        for (int y = button.top() - 40; y < button.top() - 1; ++y)
            for (int x = button.left() - 60; x <= button.right() + 60; ++x)
                covered += resting.pixel(x, y) != away.pixel(x, y);
        EXPECT_EQ(covered, 0) << "pixels of a tip over what the button opened";
    }
}
