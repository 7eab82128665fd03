#pragma once

#include "kit/core/geometry.hpp"
#include "kit/theme.hpp"
#include "note/page/page.hpp"

#include <optional>
#include <string>
#include <vector>

namespace kit {
class Renderer;
}

// The minimap: the whole note drawn small in a strip at the right edge of the
// viewport, headings as labels, text as thin bars in its colours, code, tables,
// images and dividers as shaded boxes, and a thumb over what the viewport shows.
namespace note::page {

struct MinimapGeometry {
    // The strip, in the same coordinates as the viewport.
    float x { 0 };
    float y { 0 };
    float width { 0 };
    float height { 0 };
    // Vertical scale of the note, and horizontal scale of the text column.
    float scale { 0 };
    float k { 0 };
    // The text column's left edge in the page, and the page's top.
    float left { 0 };
    float top { 0 };

    bool operator==(MinimapGeometry const&) const = default;
};

// None when the minimap is off, the layout is stale, the strip would cover the text
// column, or the whole note fits in the viewport.
std::optional<MinimapGeometry> minimap_geometry(Page const& page, PageState const& state, kit::Rectangle const& bounds,
    kit::Rectangle const& viewport);

// Whether a point lies over the strip, with the slack that presses and the pointer
// shape allow.
bool is_over_minimap(MinimapGeometry const& g, kit::Point p);

// The scroll offset that puts the note line under a point of the strip in the
// middle of the viewport.
float minimap_scroll_offset(MinimapGeometry const& g, float y, float viewport_height);

struct MinimapBar {
    kit::Rectangle rect;
    kit::Color color;

    bool operator==(MinimapBar const&) const = default;
};

// Grows `pending` to cover `bar` when they share a colour exactly and their tops are
// less than 1 apart, so a line costs one quad per colour change.
bool merge_minimap_bar(MinimapBar& pending, MinimapBar const& bar);

// Merges a bar into the pending one, or hands the pending bar on and keeps the new
// one (none flushes).
void push_minimap_bar(std::optional<MinimapBar>& pending, std::vector<MinimapBar>& out, std::optional<MinimapBar> bar);

// The picture of a block's paragraph: glyphs grouped by line and colour.
std::vector<GlyphRect> const& glyph_rects(LaidBlock const& laid);
// Adds those of one paragraph, `top` below the block's.
void add_glyph_rects(text::Paragraph const& paragraph, float top, std::vector<GlyphRect>& rects);

struct MinimapLabel {
    std::string text;
    kit::Point at;
    // Levels 1 and 2: semibold in the text colour; deeper ones muted.
    bool major { false };

    bool operator==(MinimapLabel const&) const = default;
};

// Everything the strip shows, in strip coordinates.
struct MinimapPicture {
    kit::Rectangle thumb;
    std::vector<MinimapLabel> labels;
    // Shaded boxes: code bands, tables, images and dividers.
    std::vector<kit::Rectangle> boxes;
    // Text bars, merged along their rows.
    std::vector<MinimapBar> bars;

    bool operator==(MinimapPicture const&) const = default;
};

MinimapPicture minimap_picture(Page const& page, PageState const& state, MinimapGeometry const& g, kit::Rectangle const& viewport);

// The picture a frame draws: made once for a layout, a strip and a viewport, and kept
// in the state for the frames that follow without a layout.
MinimapPicture const& kept_minimap_picture(Page const& page, PageState const& state, MinimapGeometry const& g,
    kit::Rectangle const& viewport);

struct MinimapMemo {
    std::uint64_t layout { 0 };
    MinimapGeometry geometry;
    kit::Rectangle viewport;
    MinimapPicture picture;
};

void draw_minimap(Page const& page, PageState const& state, kit::Renderer& renderer, kit::Rectangle const& bounds,
    kit::Rectangle const& viewport);

}
