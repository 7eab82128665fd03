#pragma once

#include "note/board.hpp"

#include <cstdint>
#include <optional>
#include <vector>

// What the board canvas asks of the board: one value per gesture, carrying block
// ids only, never layout indexes, so it stays meaningful across a rebuild.
namespace note::board {

enum class SelectMode : std::uint8_t {
    Replace = 0,
    Toggle = 1,
    Extend = 2,
};

// Shared with the map's keyboard navigation.
enum class Direction : std::uint8_t {
    Up = 0,
    Down = 1,
    Left = 2,
    Right = 3,
};

struct BoardAction {
    // The numbers are the variant order.
    enum class Kind : std::uint8_t {
        ClearSelection = 0,
        Scroll = 1,
        Resize = 2,
        MoveCards = 3,
        SelectCard = 4,
        OpenCard = 5,
        MoveColumn = 6,
        ToggleCardDone = 7,
        ToggleTaskDone = 8,
        EditTitle = 9,
        AddCard = 10,
        AddColumn = 11,
        SetColumnColor = 12,
        ToggleExpanded = 13,
        CardMenu = 14,
        ColumnMenu = 15,
    };

    Kind kind { Kind::ClearSelection };
    // The card, block, column or lane the action names (MoveColumn: the column).
    std::uint64_t id { 0 };
    // MoveCards: the column; MoveColumn: the lane.
    std::uint64_t target { 0 };
    // MoveCards and MoveColumn: the position among the target's items not moved.
    std::uint64_t index { 0 };
    // MoveCards.
    std::vector<std::uint64_t> ids {};
    // Scroll: the delta; Resize: the size.
    float x { 0 };
    float y { 0 };
    SelectMode mode { SelectMode::Replace };
    // SetColumnColor: none clears the colour.
    std::optional<ColumnColor> color {};

    static BoardAction of(Kind kind, std::uint64_t id = 0)
    {
        BoardAction a;
        a.kind = kind;
        a.id = id;
        return a;
    }
    static BoardAction scroll(float dx, float dy)
    {
        BoardAction a = of(Kind::Scroll);
        a.x = dx;
        a.y = dy;
        return a;
    }
    static BoardAction resize(float width, float height)
    {
        BoardAction a = of(Kind::Resize);
        a.x = width;
        a.y = height;
        return a;
    }
    static BoardAction move_cards(std::vector<std::uint64_t> ids, std::uint64_t column, std::uint64_t index)
    {
        BoardAction a = of(Kind::MoveCards);
        a.ids = std::move(ids);
        a.target = column;
        a.index = index;
        return a;
    }
    static BoardAction move_column(std::uint64_t column, std::uint64_t lane, std::uint64_t index)
    {
        BoardAction a = of(Kind::MoveColumn, column);
        a.target = lane;
        a.index = index;
        return a;
    }
    static BoardAction select(std::uint64_t id, SelectMode mode)
    {
        BoardAction a = of(Kind::SelectCard, id);
        a.mode = mode;
        return a;
    }
    static BoardAction set_color(std::optional<ColumnColor> color, std::uint64_t column)
    {
        BoardAction a = of(Kind::SetColumnColor, column);
        a.color = color;
        return a;
    }

    bool operator==(BoardAction const&) const = default;
};

}
