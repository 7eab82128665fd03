#pragma once

#include "kit/fwd.hpp"
#include "note/board/canvas/canvas.hpp"

#include <optional>

// Painting the pieces of a board; every colour comes from the current theme.
namespace note::board::canvas::draw {

struct Scene {
    BoardCanvas const& canvas;
    BoardCanvasState const& state;
};

// One column's body at (x, y, 272, h).
void draw_column(kit::Renderer&, Scene const&, std::size_t column, kit::Rectangle rect, bool dragged);

struct CardLook {
    bool interactive { true };
    std::optional<std::size_t> index;
    std::optional<ColumnColor> colour;
    float opacity { 1 };
    bool hovered { false };
    bool ghost { false };
};
void draw_card(kit::Renderer&, Scene const&, note::board::layout::CardLayout const& card, kit::Rectangle rect, CardLook const& look);
void draw_card_checkbox(kit::Renderer&, Scene const&, std::uint64_t block, kit::Rectangle rect, bool checked, bool hovered, float opacity);

// The whole board, in board coordinates under the canvas's translation.
void draw_board(kit::Renderer&, Scene const&, kit::Rectangle bounds);

}
