#pragma once

#include "note/board/layout/layout.hpp"

#include <optional>
#include <utility>

namespace note::board {
struct Board;
}

// Rectangles and answers about points over a laid-out board; plain arithmetic,
// nothing measured or allocated.
namespace note::board::layout {

struct BoardHit {
    enum class Kind : std::uint8_t {
        Swatch,
        LaneTitle,
        CardCheckbox,
        TaskCheckbox,
        TaskToggle,
        Card,
        ColumnHeader,
        ColumnColorDot,
        AddCard,
        AddColumn,
    };
    Kind kind { Kind::Card };
    // The lane, column or card, by kind.
    std::size_t index { 0 };
    // TaskCheckbox: the row; Swatch: the colour (none clears it).
    std::size_t row { 0 };
    std::optional<ColumnColor> colour;

    bool operator==(BoardHit const&) const = default;
};

enum class BoardTitleKind : std::uint8_t {
    Card,
    Column,
    Lane,
};

struct TitleEditorPlace {
    float x { 0 };
    float y { 0 };
    float width { 0 };
    float height { 0 };
    BoardTitleKind kind { BoardTitleKind::Card };

    bool operator==(TitleEditorPlace const&) const = default;
};

// What a press holds, as the canvas keeps it.
struct PressInfo {
    enum class Kind : std::uint8_t { Card, Column, Other };
    Kind kind { Kind::Other };
    bool dragging { false };
    std::size_t index { 0 };
    float grab_x { 0 };
    float grab_y { 0 };
};

float column_x(ColumnLayout const& column);
float column_top(BoardLayout const& layout, std::size_t column);
float header_height(ColumnLayout const& column);
// The column's cards extent: the sum of its cards' heights plus their gaps.
float column_height(BoardLayout const& layout, std::size_t column);
// The whole column, header to its add-card row's padding.
float column_full_height(BoardLayout const& layout, std::size_t column);
Rect card_rect(BoardLayout const& layout, std::size_t card);
float card_text_left(Rect const& rect, CardLayout const& card);
std::pair<float, float> content_size(BoardLayout const& layout);

// The rectangle of the item being dragged, in board coordinates.
std::optional<Rect> column_rect(BoardLayout const& layout, std::pair<float, float> scroll, bool cursor_inside,
    float cursor_x, float cursor_y, PressInfo const& press);

std::optional<BoardHit> hit_test(BoardLayout const& layout, float x, float y, std::optional<std::size_t> picker_column);
std::optional<std::size_t> row_at(Rect const& rect, CardLayout const& card, float x, float y);
bool in_card_text(Rect const& rect, CardLayout const& card, float x, float y, LaidText const& text, float top);

void scroll_to_card(Board& board, std::uint64_t card_id);
// The whole column, header to add-card row, by the same rule as a card, with the
// board's margin on either side.
void scroll_to_column(Board& board, std::uint64_t column_id);
std::optional<TitleEditorPlace> title_editor_place(Board const& board);

}
