/*
 * Gathers the viewport and the caret rectangle while the operation visits the widgets, then turns
 * them into one vertical scroll. The two may arrive in either order, since nothing is computed
 * before next(), which yields no scroll if one is absent or the caret already has its margins.
 */
#include "note/doc/caret_scroll.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

namespace note::doc {

namespace {

using kit::core::Id;
using kit::core::Rectangle;

constexpr float MARGIN_FRACTION = 0.25F;
constexpr float MARGIN_LIMIT = 48;
// The format toolbar floats over the page's bottom: 40 high, 16 above the pane's
// edge, and a gap of 8 above it. A page high enough keeps the caret's line above it.
constexpr float TOOLBAR_CLEARANCE = 64;
// The band of the caret rectangle that must stay visible.
constexpr float BAND_FROM = 0.0F;
constexpr float BAND_TO = 1.0F;

struct CaretScroll final : kit::core::Operation {
    Id scroller;
    Id page;
    std::optional<float> view_top;
    float view_height { 0 };
    std::optional<Rectangle> caret;

    CaretScroll(Id scroller_, Id page_)
        : scroller(std::move(scroller_))
        , page(std::move(page_))
    {
    }

    void scrollable(std::optional<Id> const& id, Rectangle bounds, Rectangle, kit::core::Vector translation, kit::core::ScrollableTarget&) override
    {
        if (id == scroller && !view_top) {
            // Adding the translation puts the top of the view in the same coordinates as the
            // caret's bounds, so the two can be subtracted.
            view_top = bounds.y + translation.y;
            view_height = bounds.height;
        }
    }
    void reported(std::optional<Id> const& id, Rectangle bounds)
    {
        if (id == page && !caret)
            caret = bounds;
    }
    void focusable(std::optional<Id> const& id, Rectangle bounds, kit::core::Focusable&) override { reported(id, bounds); }
    void custom(std::optional<Id> const& id, Rectangle bounds) override { reported(id, bounds); }

    std::unique_ptr<Operation> next() override
    {
        if (!view_top || !caret)
            return nullptr;
        float const band_top = caret->y + BAND_FROM * caret->height;
        float const band_bottom = caret->y + BAND_TO * caret->height;
        float const margin = std::min(MARGIN_FRACTION * view_height, MARGIN_LIMIT);
        // A view 600 high keeps 48 above the caret and 64 below; one 200 high keeps 48 on both
        // sides.
        float const below = view_height >= 4 * TOOLBAR_CLEARANCE ? std::max(margin, TOOLBAR_CLEARANCE) : margin;
        // The shift that puts the caret's top exactly one margin under the view's top; negative
        // means scrolling up.
        float const up = (band_top - margin) - *view_top;
        float const view_bottom = *view_top + view_height;
        // With the view at 100 to 700, a caret at 680 to 700 needs 764, so delta is 64. Capping it
        // at up keeps the caret's top in view when caret and margins don't fit together. NaN is
        // tested first because std::min would return it.
        float delta = 0;
        if (*view_top > band_top - margin)
            delta = up;
        else if (band_bottom + below > view_bottom)
            delta = std::isnan(up) ? band_bottom + below - view_bottom : std::min(up, band_bottom + below - view_bottom);
        else
            return nullptr;
        return kit::core::operation::scroll_by(scroller, 0, delta);
    }
};

}

std::unique_ptr<kit::core::Operation> caret_scroll(kit::core::Id scroller, kit::core::Id page)
{
    return std::make_unique<CaretScroll>(std::move(scroller), std::move(page));
}

}
