#pragma once

#include "kit/core/geometry.hpp"
#include "kit/theme.hpp"
#include "note/page/page.hpp"
#include "text/paragraph.hpp"

#include <vector>

namespace kit {
class Renderer;
}

// How the page paints a laid-out note: block by block (tables, callout boxes,
// markers, images, find matches, selections, text), moved blocks sliding, then
// the carets.
namespace note::page {

// The rectangles of a byte range of a block's paragraph, one per visual line,
// relative to the paragraph. `goes_on` says the range continues into later blocks,
// so its lines show the selected line break.
std::vector<kit::Rectangle> range_rects(text::Paragraph const& paragraph, std::uint64_t start, std::uint64_t end, bool goes_on);
// The same over a laid block's shaped pieces, relative to its paragraph.
std::vector<kit::Rectangle> range_rects(LaidBlock const& laid, std::uint64_t start, std::uint64_t end, bool goes_on);

// The colour find marks a match in: the current one stronger than the rest.
kit::Color find_match_color(bool current);

// Whether the carets show at the focus record's instant: 500 ms on, 500 ms off.
bool caret_visible(PageFocus const& focus);

// Run backgrounds and strike lines, then the text.
void draw_paragraph(kit::Renderer& renderer, LaidBlock const& laid, kit::Point origin, kit::Color color, kit::Rectangle const& viewport);
// One shaped piece of it, at its own origin.
void draw_piece(kit::Renderer& renderer, LaidBlock const& laid, TextPiece const& piece, kit::Point origin, kit::Color color,
    kit::Rectangle const& viewport);

void draw_block(Page const& page, kit::Renderer& renderer, std::size_t index, LaidBlock const& laid, BlockPlace const& place,
    kit::Point origin, Column column, PageState const& state, kit::Rectangle const& viewport);

}
