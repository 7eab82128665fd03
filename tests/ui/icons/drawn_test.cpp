#include "ui/icons/drawn.hpp"

#include "../../support/paint.hpp"
#include "theme/theme.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using theme::ColorRole;

constexpr float SCALE = 4;

using Draw = std::function<void(kit::Frame&)>;

QImage paint(Draw const& draw, kit::Size size = { ui::icons::DRAWN_WIDTH, ui::icons::DRAWN_HEIGHT })
{
    return test::paint_frame(size, draw, SCALE);
}

int alpha_at(QImage const& image, float x, float y)
{
    return qAlpha(image.pixel(int(x * SCALE), int(y * SCALE)));
}

Draw toolbar(std::uint8_t kind)
{
    return [kind](kit::Frame& f) { ui::icons::draw_toolbar_icon(f, kind, true); };
}

Draw style(std::uint8_t set, std::uint8_t kind)
{
    return [set, kind](kit::Frame& f) { ui::icons::draw_style_icon(f, set, kind, true); };
}

// Points on and beside each drawing's strokes and fills, in the canvas's own space.
TEST(DrawnIcons, StrokesLieWhereTheDrawingsPutThem)
{
    struct Case {
        std::string name;
        Draw draw;
        kit::Point point;
        bool inked;
    };
    std::vector<Case> const cases {
        { "note: title stroke", toolbar(0), { 9, 3 }, true },
        { "note: title ends at 15 with its cap", toolbar(0), { 17, 3 }, false },
        { "note: last line ends at 13", toolbar(0), { 12, 16.5f }, true },
        { "note: nothing after the last line", toolbar(0), { 16, 16.5f }, false },
        { "board: first column's side", toolbar(1), { 1.5f, 9 }, true },
        { "board: third column's one card", toolbar(1), { 19.5f, 4.5f }, true },
        { "board: no second card in the third column", toolbar(1), { 19.5f, 9 }, false },
        { "board: third card of the first column", toolbar(1), { 4.5f, 13.5f }, true },
        { "source: first slanted stroke", toolbar(2), { 9, 9 }, true },
        { "source: between the strokes", toolbar(2), { 12, 9 }, false },
        { "underline: the line at 16", style(0, 0), { 12, 16 }, true },
        { "underline: no outline on top", style(0, 0), { 12, 2 }, false },
        { "pill: label bar", style(0, 1), { 12, 9 }, true },
        { "pill: round ends", style(0, 1), { 1.4f, 2.4f }, false },
        { "square: top edge", style(0, 3), { 12, 2 }, true },
        { "curved: the start dot", style(1, 0), { 3, 3 }, true },
        { "curved: the end dot", style(1, 0), { 21, 15 }, true },
        { "curved: leaves horizontally", style(1, 0), { 5, 3 }, true },
        { "straight: through the middle", style(1, 1), { 12, 9 }, true },
        { "straight: not along the top", style(1, 1), { 8, 3 }, false },
        { "angled: along the top to 4", style(1, 2), { 4, 3 }, true },
        { "angled: in along the bottom", style(1, 2), { 20.5f, 15 }, true },
        { "angled: not straight across", style(1, 2), { 6, 4.5f }, false },
    };
    test::ThemeScope scope(0);
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        int const a = alpha_at(paint(c.draw), c.point.x, c.point.y);
        if (c.inked)
            EXPECT_GT(a, 128);
        else
            EXPECT_LT(a, 32);
    }
}

TEST(DrawnIcons, ColourIsTextWhenHighlightedAndMutedOtherwise)
{
    for (theme::ThemeId id : { theme::ThemeId(0), theme::ThemeId(1) }) {
        test::ThemeScope scope(id);
        for (bool highlighted : { false, true }) {
            QImage const image = paint([&](kit::Frame& f) { ui::icons::draw_style_icon(f, 0, 3, highlighted); });
            QRgb const want = test::role_rgb(highlighted ? ColorRole::Text : ColorRole::Muted);
            EXPECT_TRUE(test::near(image.pixel(int(12 * SCALE), int(2 * SCALE)), want)) << int(id) << " " << highlighted;
        }
    }
}

TEST(DrawnIcons, CanvasBelowOnePixelDrawsNothing)
{
    for (kit::Size size : { kit::Size { 0.5f, 18 }, kit::Size { 24, 0.9f } }) {
        for (auto const& draw : { toolbar(0), style(0, 3), style(1, 0) }) {
            kit::Frame frame(size);
            draw(frame);
            EXPECT_TRUE(std::move(frame).into_geometry().is_empty());
        }
    }
}

}
