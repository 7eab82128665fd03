#pragma once

#include "kit/core/event.hpp"
#include "kit/widget.hpp"
#include "note/board/action.hpp"
#include "note/board/layout/geometry.hpp"

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

// The board canvas: draws a laid-out board, eases every item between layouts and
// turns the pointer into board actions. It never edits the board itself.
namespace note::board::canvas {

using note::board::ColumnColor;
using note::board::layout::BoardHit;
using note::board::layout::BoardLayout;
using Instant = kit::core::Instant;

enum class ItemKind : std::uint8_t {
    Lane = 0,
    Column = 1,
    Card = 2,
    AddCard = 3,
    AddColumn = 4,
};

struct ItemKey {
    ItemKind kind { ItemKind::Card };
    std::uint64_t id { 0 };

    bool operator==(ItemKey const&) const = default;
};

struct ItemKeyHash {
    std::size_t operator()(ItemKey const& key) const { return std::hash<std::uint64_t> {}(key.id * 8 + static_cast<std::uint64_t>(key.kind)); }
};

struct ItemMotion {
    std::optional<Instant> appeared;
    float x { 0 };
    float y { 0 };
    bool seen { false };
};

struct DropTarget {
    bool valid { false };
    // Cards: the column; a column: the lane.
    std::size_t target { 0 };
    std::size_t position { 0 };
};

struct BoardPress {
    enum class Kind : std::uint8_t {
        None,
        Pan,
        Card,
        Column,
    };
    Kind kind { Kind::None };
    // Card or Column: the item, and its block id, which finds it again after a rebuild.
    std::size_t index { 0 };
    std::uint64_t id { 0 };
    bool dragging { false };
    float grab_x { 0 };
    float grab_y { 0 };
    kit::Point origin {};
    DropTarget drop {};
    // Pan: the last pointer point.
    kit::Point last {};

    bool holds_item() const { return kind == Kind::Card || kind == Kind::Column; }
};

struct CheckAnimation {
    std::uint64_t block { 0 };
    Instant at {};
};

struct BoardCanvasState {
    std::optional<std::size_t> picker_column;
    std::optional<BoardHit> hover;
    std::vector<std::size_t> dragged;
    std::vector<std::uint64_t> dragged_ids;
    std::optional<Instant> last_frame;
    std::optional<Instant> now;
    std::optional<Instant> drag_started;
    std::optional<kit::core::mouse::Click> last_click;
    // A click on a card whose title is editable opens it only once no second click
    // made it a double click (which renames): the card and when it opens.
    std::optional<std::pair<std::uint64_t, Instant>> pending_open;
    std::optional<CheckAnimation> check_animation;
    BoardPress press;
    std::unordered_map<ItemKey, ItemMotion, ItemKeyHash> motion;
    std::pair<float, float> viewport { 0, 0 };
    std::pair<float, float> pending_scroll { 0, 0 };
    bool cursor_inside { false };
    kit::Point cursor {};
    kit::core::keyboard::Modifiers modifiers {};
};

class BoardCanvas final : public kit::Widget {
public:
    explicit BoardCanvas(BoardLayout const& layout)
        : board_layout(&layout)
    {
    }

    // The item whose title the in-place editor edits: its own text is not drawn.
    std::optional<std::uint64_t> editing;
    // A new column being named: its id and pending colour; its picker is shown.
    std::optional<std::pair<std::uint64_t, std::optional<ColumnColor>>> edit_color;
    BoardLayout const* board_layout;
    std::vector<std::uint64_t> selection;
    std::pair<float, float> scroll { 0, 0 };
    float scale { 1 };

    kit::Sizing size() const override;
    kit::layout::Node layout(kit::Tree&, kit::Limits const&) const override;
    void draw(kit::Tree const&, kit::Renderer&, kit::Theme const&, kit::Style const&, kit::Layout, kit::Cursor,
        kit::Rectangle const& viewport) const override;
    kit::Tag tag() const override;
    kit::State state() const override;
    void update(kit::Tree&, kit::Event const&, kit::Layout, kit::Cursor, kit::Shell&, kit::Rectangle const& viewport) override;
    kit::Interaction mouse_interaction(kit::Tree const&, kit::Layout, kit::Cursor, kit::Rectangle const&) const override;

    // The column whose colour picker shows: the one opened, else the new column's.
    std::optional<std::size_t> picker(BoardCanvasState const& state) const;
};

// Where one item goes this frame, as the frame pass and the drawing walk the board.
struct Placed {
    ItemKind kind { ItemKind::Card };
    // Into the layout's lanes, columns or cards (the lane or column of the add rows).
    std::size_t index { 0 };
    float x { 0 };
    float y { 0 };
    // A dragged card or column shown where it will land (or stays).
    bool placeholder { false };
};

// The items in drawing order at their target places, with a press's gaps and drops.
std::vector<Placed> plan(BoardLayout const& layout, BoardCanvasState const& state);
ItemKey key_of(BoardLayout const& layout, Placed const& item);
// Where the item is drawn: its eased position, else its target.
kit::Point animated_value(BoardCanvasState const& state, BoardLayout const& layout, Placed const& item);
void drop_target(BoardLayout const& layout, BoardCanvasState& state, std::pair<float, float> scroll);
std::optional<note::board::layout::Rect> dragged_rect(BoardLayout const& layout, BoardCanvasState const& state, std::pair<float, float> scroll);

}
