/*
 * Paints the hand-drawn icons into offscreen images and samples single pixels to check where their
 * ink falls, which colour it has, and that a tiny canvas gets none. Small factories turn an icon
 * value into a deferred drawing function, which the tests either paint at a fixed scale or run on
 * a bare frame. Colours come from the current theme, so a theme scope has to be in place when the
 * drawing runs, not when the function is made.
 */
#include "ui/icons/drawn.hpp"

#include "../../support/paint.hpp"
#include "theme/theme.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using theme::ColorRole;

// Device pixels per canvas unit: the point (1.5, 9) is read from pixel (6, 36).
constexpr float SCALE = 4;

using Draw = std::function<void(kit::Frame&)>;

QImage paint(Draw const& draw, kit::Size size = { ui::icons::DRAWN_WIDTH, ui::icons::DRAWN_HEIGHT })
{
    return test::paint_frame(size, draw, SCALE);
}

int alpha_at(QImage const& image, float x, float y)
{
    // The conversion truncates, which picks the pixel containing the point: 2.4 × 4 = 9.6 gives
    // row 9.
    return qAlpha(image.pixel(int(x * SCALE), int(y * SCALE)));
}

using ui::icons::NoteModeIcon;
using map_style::LineStyle;
using map_style::NodeShape;

Draw mode(NoteModeIcon mode)
{
    // The mode is captured by value because the returned function outlives this call.
    return [mode](kit::Frame& f) { ui::icons::draw_note_mode_icon(f, mode, true); };
}

Draw shape(NodeShape shape)
{
    return [shape](kit::Frame& f) { ui::icons::draw_node_shape_icon(f, shape, true); };
}

Draw line(LineStyle style)
{
    return [style](kit::Frame& f) { ui::icons::draw_line_style_icon(f, style, true); };
}

// Points on and beside each drawing's strokes and fills, in the canvas's own space.
TEST(DrawnIcons, StrokesLieWhereTheDrawingsPutThem)
{
    struct Case {
        std::string name;
        Draw draw;
        kit::Point point;
        // Whether the point must lie on ink (true) or on bare canvas (false).
        bool inked;
    };
    std::vector<Case> const cases {
        { "note: title stroke", mode(NoteModeIcon::Rendered), { 9, 3 }, true },
        { "note: title ends at 15 with its cap", mode(NoteModeIcon::Rendered), { 17, 3 }, false },
        { "note: last line ends at 13", mode(NoteModeIcon::Rendered), { 12, 16.5f }, true },
        { "note: nothing after the last line", mode(NoteModeIcon::Rendered), { 16, 16.5f }, false },
        { "board: first column's side", mode(NoteModeIcon::Board), { 1.5f, 9 }, true },
        { "board: third column's one card", mode(NoteModeIcon::Board), { 19.5f, 4.5f }, true },
        { "board: no second card in the third column", mode(NoteModeIcon::Board), { 19.5f, 9 }, false },
        { "board: third card of the first column", mode(NoteModeIcon::Board), { 4.5f, 13.5f }, true },
        { "source: first slanted stroke", mode(NoteModeIcon::Source), { 9, 9 }, true },
        { "source: between the strokes", mode(NoteModeIcon::Source), { 12, 9 }, false },
        { "underline: the line at 16", shape(NodeShape::Underline), { 12, 16 }, true },
        { "underline: no outline on top", shape(NodeShape::Underline), { 12, 2 }, false },
        { "pill: label bar", shape(NodeShape::Pill), { 12, 9 }, true },
        { "pill: round ends", shape(NodeShape::Pill), { 1.4f, 2.4f }, false },
        { "square: top edge", shape(NodeShape::Square), { 12, 2 }, true },
        { "curved: the start dot", line(LineStyle::Curved), { 3, 3 }, true },
        { "curved: the end dot", line(LineStyle::Curved), { 21, 15 }, true },
        { "curved: leaves horizontally", line(LineStyle::Curved), { 5, 3 }, true },
        { "straight: through the middle", line(LineStyle::Straight), { 12, 9 }, true },
        { "straight: not along the top", line(LineStyle::Straight), { 8, 3 }, false },
        { "angled: along the top to 4", line(LineStyle::Angled), { 4, 3 }, true },
        { "angled: in along the bottom", line(LineStyle::Angled), { 20.5f, 15 }, true },
        { "angled: not straight across", line(LineStyle::Angled), { 6, 4.5f }, false },
    };
    // The cases can be built before this scope because their functions draw only when paint calls
    // them.
    test::ThemeScope scope(0);
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        int const a = alpha_at(paint(c.draw), c.point.x, c.point.y);
        // Alpha from 32 to 128 fails both ways, so a point on a half-covered edge cannot pass by
        // luck. Pick new points well inside a stroke or well clear of it.
        if (c.inked)
            EXPECT_GT(a, 128);
        else
            EXPECT_LT(a, 32);
    }
}

TEST(DrawnIcons, ColourIsTextWhenHighlightedAndMutedOtherwise)
{
    // With two themes, a colour that was fixed at first use would fail in the second round.
    for (theme::ThemeId id : { theme::ThemeId(0), theme::ThemeId(1) }) {
        test::ThemeScope scope(id);
        for (bool highlighted : { false, true }) {
            QImage const image = paint([&](kit::Frame& f) { ui::icons::draw_node_shape_icon(f, NodeShape::Square, highlighted); });
            QRgb const want = test::role_rgb(highlighted ? ColorRole::Text : ColorRole::Muted);
            // The point (12, 2) lies on the square's top edge, which the stroke test above expects
            // to be inked.
            EXPECT_TRUE(test::near(image.pixel(int(12 * SCALE), int(2 * SCALE)), want)) << int(id) << " " << highlighted;
        }
    }
}

TEST(DrawnIcons, CanvasBelowOnePixelDrawsNothing)
{
    // Each size has only one side below 1, so either side alone must be enough to suppress the
    // drawing.
    for (kit::Size size : { kit::Size { 0.5f, 18 }, kit::Size { 24, 0.9f } }) {
        for (auto const& draw : { mode(NoteModeIcon::Rendered), shape(NodeShape::Square), line(LineStyle::Curved) }) {
            // A fresh frame for each drawing, since into_geometry consumes it.
            kit::Frame frame(size);
            draw(frame);
            EXPECT_TRUE(std::move(frame).into_geometry().is_empty());
        }
    }
}

}
