#pragma once

#include "kit/core/event.hpp"
#include "note/page/message.hpp"
#include "note/page/page.hpp"

#include <functional>
#include <optional>

// Where carets stand on the page and how the caret keys move them: by grapheme,
// word, visual line (keeping the column), block, page and document.
namespace note::page {

struct CaretRect {
    // In widget coordinates.
    float x { 0 };
    float y { 0 };
    float height { 0 };
    std::size_t visual_line { 0 };
    BlockPlace place;
};

enum class CaretMove : std::uint8_t {
    GraphemeLeft = 0,
    GraphemeRight = 1,
    WordLeft = 2,
    WordRight = 3,
    LineStart = 4,
    LineEnd = 5,
    LineUp = 6,
    LineDown = 7,
    BlockStart = 8,
    BlockEnd = 9,
    DocumentStart = 10,
    DocumentEnd = 11,
    PageUp = 12,
    PageDown = 13,
};

bool is_vertical(CaretMove unit);

namespace geometry {

// The caret of an offset (a character boundary) in a laid block, relative to its
// paragraph, the line counted over all its pieces; none in a piece that is not shaped.
std::optional<text::CaretPosition> caret_in(LaidBlock const& laid, std::uint64_t offset);

}

std::optional<CaretRect> caret_rect(Page const& page, PageState const& state, std::uint64_t block, std::uint64_t offset);

// Just after the n-th line feed; 0 for n = 0; the length when there are fewer.
std::uint64_t line_start_offset(std::string_view text, std::size_t n);
// The offset nearest to a point of the paragraph, on a character start of `text`.
std::uint64_t offset_at_x(text::Paragraph const& paragraph, std::string_view text, float x, float y);

std::optional<std::size_t> next_visible_block(Page const& page, std::size_t block);
std::optional<std::size_t> prev_visible_block(Page const& page, std::size_t block);
doc::DocPos last_visible_end(Page const& page);

doc::DocPos move_caret(Page const& page, PageState const& state, CaretMove unit, doc::DocPos from, float x, float viewport_height);

std::optional<CaretMove> caret_move_unit(kit::core::keyboard::Named key, bool ctrl);

// Moves the main and every extra selection by one unit and gives the message that
// publishes them; remembers the column of vertical moves in the state.
PageMessage move_carets(Page const& page, PageState& state, CaretMove unit, bool extend, float viewport_height);

}
