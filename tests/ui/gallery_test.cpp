// Every shared look drawn offscreen side by side, as the views draw them, and
// checked by its pixels: each box's fill and text colour for its status, the shape
// of its corners, an ink mark in every icon cell. Set TOVRA_GALLERY to a file name to
// keep the image.

#include "ui/icons.hpp"
#include "ui/icons/drawn.hpp"
#include "ui/style.hpp"

#include "../kit/gui.hpp"
#include "../support/paint.hpp"
#include "kit/renderer.hpp"
#include "kit/user_interface.hpp"
#include "kit/widget/button.hpp"
#include "kit/widget/container.hpp"
#include "kit/widget/flex.hpp"
#include "kit/widget/pin.hpp"
#include "kit/widget/stack.hpp"
#include "kit/widget/text.hpp"
#include "kit/widget/text_input.hpp"
#include "style_cases.hpp"
#include "theme/theme.hpp"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using kit::Color;
using theme::ColorRole;
using theme::role;
using Status = ui::style::ButtonStatus;

// Device pixels per logical pixel: corners and strokes get enough pixels to measure.
constexpr float SCALE = 2;
constexpr kit::Size BOX { 96, 32 };
constexpr float ICON_CELL = 28;
constexpr std::size_t ICONS_PER_ROW = 19;

// `c` painted over the opaque `under`, as 8-bit sRGB compositing does it.
Color over(Color c, Color under)
{
    return { c.r * c.a + under.r * (1 - c.a), c.g * c.a + under.g * (1 - c.a), c.b * c.a + under.b * (1 - c.a), 1 };
}

// Fills its square with the text colour it is handed, so a sample of it is exactly
// the colour a label in the same place gets.
struct Swatch final : kit::Widget {
    kit::Sizing size() const override { return { kit::Length(8), kit::Length(8) }; }
    kit::layout::Node layout(kit::Tree&, kit::Limits const&) const override { return kit::layout::Node({ 8, 8 }); }
    void draw(kit::Tree const&, kit::Renderer& r, kit::Theme const&, kit::Style const& style, kit::Layout l, kit::Cursor,
        kit::Rectangle const&) const override
    {
        r.fill_quad({ l.bounds(), {}, {}, true }, style.text_color);
    }
};

kit::Element label()
{
    return kit::widget::row(Swatch {}, kit::widget::text("Aa").size(13)).spacing(4);
}

// What one box of the gallery should look like.
struct Expected {
    std::string name;
    kit::Rectangle bounds;
    // What fills the inside: the style's background over what lies beneath.
    Color fill;
    // The colour handed to the content.
    Color text;
    float radius;
    // The border colour over the fill, when the box has a visible border.
    std::optional<Color> border {};
    // Whether a swatch of the text colour sits in the box's corner.
    bool text_sample { true };
};

struct Gallery {
    kit::widget::Stack stack { kit::widget::stack().width(kit::Fill).height(kit::Fill) };
    std::vector<Expected> boxes;
    std::vector<std::pair<std::string, kit::Rectangle>> icon_cells;
    std::vector<std::pair<kit::Rectangle, Color>> icon_colors;
    kit::Size size { 0, 0 };

    void place(kit::Element e, kit::Point at)
    {
        stack.push_back(kit::widget::pin(std::move(e)).position(at));
    }

    void extend(kit::Rectangle r)
    {
        size.width = std::max(size.width, r.x + r.width + 16);
        size.height = std::max(size.height, r.y + r.height + 16);
    }

    void add_box(std::string name, test::style_cases::Look const& look, kit::Point at)
    {
        Color const under = role(ColorRole::Bg);
        Color const fill = look.background ? over(*look.background, under) : under;
        std::optional<Color> border;
        if (look.border_width > 0 && look.border_color.a > 0)
            border = over(look.border_color, fill);
        kit::Rectangle const bounds { at.x, at.y, BOX.width, BOX.height };
        boxes.push_back({ std::move(name), bounds, fill, look.text.value_or(role(ColorRole::Text)), look.radius, border });
        extend(bounds);
    }

    void button(test::style_cases::ButtonCase const& c, kit::Point at)
    {
        add_box(c.name, c.look, at);
        // The status is the gallery's, not the pointer's.
        place(kit::widget::button(label())
                  .width(BOX.width)
                  .height(BOX.height)
                  .style([fn = c.style, status = c.status](kit::Theme const& t, Status) { return fn(t, status); }),
            at);
    }

    void container(test::style_cases::ContainerCase const& c, kit::Point at)
    {
        add_box(c.name, c.look, at);
        place(kit::widget::container(label()).width(BOX.width).height(BOX.height).padding({ 5, 10 }).style([s = c.got](kit::Theme const&) { return s; }),
            at);
    }

    void input(test::style_cases::TextInputCase const& c, kit::Point at)
    {
        add_box(c.name, c.look, at);
        boxes.back().text_sample = false;
        place(kit::widget::text_input("", "Aa")
                  .width(BOX.width)
                  .size(13)
                  .line_height(text::LineHeight::absolute(BOX.height - 10))
                  .style([fn = c.style, status = c.status, hovered = c.hovered](kit::Theme const& t, auto, bool) { return fn(t, status, hovered); }),
            at);
    }

    void icon(std::string name, kit::Element e, kit::Rectangle cell, Color color)
    {
        icon_cells.push_back({ std::move(name), cell });
        icon_colors.push_back({ cell, color });
        place(std::move(e), cell.position());
        extend(cell);
    }
};

// Eight boxes a row; the popup last, with room for its shadow.
Gallery build_gallery()
{
    Gallery g;
    float y = 16;
    float const step_x = BOX.width + 12;
    float const step_y = BOX.height + 12;
    auto const rows = [&](auto const& cases, auto add) {
        for (std::size_t i = 0; i < cases.size(); ++i) {
            if (i > 0 && i % 8 == 0)
                y += step_y;
            add(cases[i], kit::Point { 16 + step_x * float(i % 8), y });
        }
        y += step_y;
    };
    auto const add_button = [&](test::style_cases::ButtonCase const& c, kit::Point at) { g.button(c, at); };
    auto const add_container = [&](test::style_cases::ContainerCase const& c, kit::Point at) {
        g.container(c, c.name == "popup" ? kit::Point { at.x + 24, at.y } : at);
    };
    rows(test::style_cases::plain_buttons(), add_button);
    rows(test::style_cases::caption_buttons(), add_button);
    rows(test::style_cases::list_rows(), add_container);
    rows(test::style_cases::containers(), add_container);
    rows(test::style_cases::text_inputs(), [&](test::style_cases::TextInputCase const& c, kit::Point at) { g.input(c, at); });
    y += 24;

    for (std::size_t i = 0; i < ui::icons::COUNT; ++i) {
        auto const icon = static_cast<Icon>(i);
        kit::Rectangle const cell { 16 + ICON_CELL * float(i % ICONS_PER_ROW), y + ICON_CELL * float(i / ICONS_PER_ROW), ICON_CELL, ICON_CELL };
        g.icon("icon " + std::to_string(i), kit::widget::container(ui::icons::view(icon, 18)).center().width(ICON_CELL).height(ICON_CELL), cell,
            ui::icons::tint(icon).value_or(role(ColorRole::Text)));
    }
    y += ICON_CELL * float((ui::icons::COUNT + ICONS_PER_ROW - 1) / ICONS_PER_ROW) + 12;

    struct Drawn {
        std::string name;
        std::function<kit::Element(bool)> make;
    };
    std::vector<Drawn> drawn;
    for (std::uint8_t kind = 0; kind < 3; ++kind)
        drawn.push_back({ "note mode " + std::to_string(kind),
            [kind](bool h) { return ui::icons::note_mode_icon(ui::icons::NoteModeIcon(kind), h); } });
    for (std::uint8_t kind = 0; kind < 4; ++kind)
        drawn.push_back({ "node shape " + std::to_string(kind), [kind](bool h) { return ui::icons::node_shape_icon(map_style::NodeShape(kind), h); } });
    for (std::uint8_t kind = 0; kind < 3; ++kind)
        drawn.push_back({ "line style " + std::to_string(kind), [kind](bool h) { return ui::icons::line_style_icon(map_style::LineStyle(kind), h); } });
    for (bool highlighted : { false, true }) {
        float x = 16;
        for (auto const& d : drawn) {
            kit::Rectangle const cell { x, y, ui::icons::DRAWN_WIDTH, ui::icons::DRAWN_HEIGHT };
            g.icon(d.name + (highlighted ? " highlighted" : ""), d.make(highlighted), cell, role(highlighted ? ColorRole::Text : ColorRole::Muted));
            x += ui::icons::DRAWN_WIDTH + 12;
        }
        y += ui::icons::DRAWN_HEIGHT + 12;
    }
    return g;
}

kit::Theme toolkit_theme()
{
    return kit::Theme("Gallery", { role(ColorRole::Bg), role(ColorRole::Text) });
}

QImage render(Gallery& g)
{
    kit::Tree tree;
    kit::Size const size = g.size;
    return kit::render_offscreen(kit::Element(std::move(g.stack)), tree, size, toolkit_theme(), SCALE);
}

QRgb pixel(QImage const& image, float x, float y)
{
    return image.pixel(int(x * SCALE), int(y * SCALE));
}

int distance(QRgb a, QRgb b)
{
    return std::max({ std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)) });
}

// Where the top edge of a box starts, in device pixels from its left side: the
// first pixel of its second device row that looks more like the middle of that edge
// than like the corner outside. Zero for a square corner.
int edge_start(QImage const& image, kit::Rectangle const& b)
{
    int const x0 = int(b.x * SCALE);
    int const row = int(b.y * SCALE) + 1;
    QRgb const outside = image.pixel(x0 - 2, row);
    QRgb const inside = image.pixel(int((b.x + b.width / 2) * SCALE), row);
    for (int x = x0; x < x0 + int(b.width * SCALE / 2); ++x)
        if (distance(image.pixel(x, row), inside) < distance(image.pixel(x, row), outside))
            return x - x0;
    return -1;
}

// Where a rounded corner of radius r in device pixels meets that row (its centre
// 1.5 device pixels below the top).
float expected_edge_start(float radius)
{
    float const r = radius * SCALE;
    if (r <= 1.5f)
        return 0;
    float const dy = r - 1.5f;
    return r - std::sqrt(r * r - dy * dy);
}

// The colour of the strongest ink in a cell: the pixel that differs most from the
// background, and how many pixels carry ink at all.
struct Ink {
    QRgb strongest;
    int pixels;
};

Ink ink_of(QImage const& image, kit::Rectangle const& cell, QRgb background)
{
    Ink ink { background, 0 };
    int best = 0;
    for (int y = int(cell.y * SCALE); y < int((cell.y + cell.height) * SCALE); ++y)
        for (int x = int(cell.x * SCALE); x < int((cell.x + cell.width) * SCALE); ++x) {
            int const d = distance(image.pixel(x, y), background);
            if (d > 24)
                ++ink.pixels;
            if (d > best) {
                best = d;
                ink.strongest = image.pixel(x, y);
            }
        }
    return ink;
}

struct GalleryTest : test::Gui { };

void check_gallery(theme::ThemeId id, bool keep)
{
    test::ThemeScope scope(id);
    Gallery g = build_gallery();
    std::vector<Expected> const boxes = g.boxes;
    auto const cells = g.icon_cells;
    auto const colors = g.icon_colors;
    QImage const image = render(g);
    if (keep)
        if (char const* out = std::getenv("TOVRA_GALLERY"))
            image.save(out);

    QRgb const background = test::rgb_of(role(ColorRole::Bg));
    for (auto const& box : boxes) {
        SCOPED_TRACE(box.name);
        kit::Rectangle const& b = box.bounds;
        // The fill, at the middle of the right side, away from the label.
        EXPECT_LE(distance(pixel(image, b.x + b.width - 4, b.y + b.height / 2), test::rgb_of(box.fill)), 3);
        // The label's colour.
        if (box.text_sample) {
            EXPECT_LE(distance(pixel(image, b.x + 14, b.y + 9), test::rgb_of(box.text)), 3);
        }
        if (box.border) {
            EXPECT_LE(distance(pixel(image, b.x + b.width / 2, b.y), test::rgb_of(*box.border)), 3);
        }
        // The corners, where there is an edge to see.
        bool const visible_edge = box.border || distance(test::rgb_of(box.fill), background) > 24;
        if (visible_edge && box.name != "popup") {
            int const start = edge_start(image, b);
            EXPECT_NEAR(float(start), expected_edge_start(box.radius), 1.5f) << "radius " << box.radius;
        }
    }

    // An icon cell with no ink, or with the same ink as a code point the font lacks,
    // shows no icon.
    kit::Rectangle const probe_cell { 0, 0, ICON_CELL, ICON_CELL };
    kit::Tree tree;
    QImage const missing = kit::render_offscreen(
        kit::widget::container(kit::widget::text("\xEE\x80\x80").font(ui::icons::FONT).size(18).shaping(text::Shaping::Basic))
            .width(ICON_CELL).height(ICON_CELL).center(),
        tree, { ICON_CELL, ICON_CELL }, toolkit_theme(), SCALE);
    Ink const missing_ink = ink_of(missing, probe_cell, background);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        SCOPED_TRACE(cells[i].first);
        Ink const ink = ink_of(image, cells[i].second, background);
        EXPECT_GT(ink.pixels, 12);
        if (cells[i].first.starts_with("icon ")) {
            EXPECT_NE(ink.pixels, missing_ink.pixels);
        }
        EXPECT_LE(distance(ink.strongest, test::rgb_of(colors[i].second)), 12);
    }
}

TEST_F(GalleryTest, EveryLookAtEveryStatusUnderADarkAndALightTheme)
{
    check_gallery(0, true);
    check_gallery(1, false);
}

TEST_F(GalleryTest, SquareNodeShapeHasSharpCornersAndThePillRoundOnes)
{
    test::ThemeScope scope(0);
    auto const corner_ink = [](map_style::NodeShape shape) {
        kit::Tree tree;
        QImage const image = kit::render_offscreen(ui::icons::node_shape_icon(shape, true), tree, { ui::icons::DRAWN_WIDTH, ui::icons::DRAWN_HEIGHT },
            toolkit_theme(), SCALE);
        // The outline's top left corner at (1, 2).
        return distance(pixel(image, 1.1f, 2.1f), test::rgb_of(role(ColorRole::Bg)));
    };
    EXPECT_GT(corner_ink(map_style::NodeShape::Square), 100);
    EXPECT_LT(corner_ink(map_style::NodeShape::Pill), 24);
    EXPECT_LT(corner_ink(map_style::NodeShape::Rounded), 24);
}

}
