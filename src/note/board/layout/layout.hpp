/*
 * Holds the result of a layout pass as flat lists joined by indices rather than pointers. A lane
 * names a range of columns and a column a range of cards, while columns and cards also keep the
 * index of their parent, so lookups work in both directions. Reordering or removing an entry in
 * one list therefore means rewriting the indices that refer to it.
 */
#pragma once

#include "note/board.hpp"
#include "note/board/layout/text.hpp"

#include <chrono>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

// The laid-out board: where every lane, column and card lies in board pixels
// (origin at the board's top left, before scrolling) and the texts they draw.
namespace note::board::layout {

using Instant = std::chrono::steady_clock::time_point;

inline constexpr float MARGIN = 24;
// The 272 px column plus a 14 px gap; change it together with COLUMN_WIDTH.
inline constexpr float COLUMN_STRIDE = 286;
inline constexpr float COLUMN_WIDTH = 272;
// The column's width less CARD_INSET on both sides: 272 − 16.
inline constexpr float CARD_WIDTH = 256;
inline constexpr float CARD_INSET = 8;
inline constexpr float HEADER_TITLED = 44;
inline constexpr float HEADER_UNTITLED = 8;
inline constexpr float LANE_BAND = 44;
inline constexpr float LANE_GAP = 20;
inline constexpr float MIN_COLUMN_AREA = 44;
inline constexpr float CARD_GAP = 8;
inline constexpr float ADD_CARD_HEIGHT = 34;
inline constexpr float ADD_CARD_PAD = 8;
inline constexpr float CARD_PAD_X = 12;
inline constexpr float CARD_PAD_Y = 11;
// The card's width less CARD_PAD_X on both sides: 256 − 24. A card with a checkbox has
// CHECKBOX_INSET less.
inline constexpr float CARD_TEXT_WIDTH = 232;
inline constexpr float CHECKBOX_INSET = 24;
// One line of 14 px and of 13 px text at 1.4, in single precision.
inline constexpr float TITLE_LINE = 14.0f * 1.4f;
inline constexpr float TASK_LINE = 13.0f * 1.4f;
inline constexpr float TASK_INDENT = 22;
inline constexpr float CHIP_HEIGHT = 20;
inline constexpr float CHIP_PITCH = 24;
inline constexpr float CHIP_GAP = 4;
inline constexpr float CHIP_PAD = 14;
inline constexpr float TASK_CHIP_ICON = 15;
inline constexpr auto LEAVING_TIME = std::chrono::milliseconds(140);

enum class CardCheckbox : std::uint8_t {
    Unchecked = 0,
    Checked = 1,
    None = 2,
};

enum class ChipKind : std::uint8_t {
    Tag = 0,
    Due = 1,
    Tasks = 2,
};

enum class DueStatus : std::uint8_t {
    Overdue = 0,
    Today = 1,
    Soon = 2,
    Later = 3,
};

// Columns are the half-open range [first_column, end_column). The height is measured from top and
// includes the band, below which the columns start.
struct LaneLayout {
    std::optional<ColumnColor> colour;
    std::uint64_t id { 0 };
    TextRef title;
    std::size_t first_column { 0 };
    std::size_t end_column { 0 };
    float top { 0 };
    float band { 0 };
    float height { 0 };
};

struct ColumnLayout {
    std::optional<ColumnColor> colour;
    std::uint64_t id { 0 };
    std::size_t lane { 0 };
    // Restarts at 0 in each lane and alone decides the column's x, whereas the card range below
    // indexes the board-wide list. Equal ends mean an empty column.
    std::size_t index_in_lane { 0 };
    std::size_t first_card { 0 };
    std::size_t end_card { 0 };
    TextRef title;
    TextRef count_text;
    bool titled { false };
};

struct TaskRowLayout {
    TextRef text;
    std::uint64_t block { 0 };
    // Measured from the card's top padding, as is toggle_top, so CARD_PAD_Y has to be added to
    // reach the card's edge.
    float top { 0 };
    bool checked { false };
};

struct ChipLayout {
    TextRef text;
    float x { 0 };
    float y { 0 };
    float width { 0 };
    float height { CHIP_HEIGHT };
    ChipKind kind { ChipKind::Tag };
    // Due: a DueStatus; Tasks: 1 when every task is done.
    std::uint8_t status { 0 };
};

struct CardLayout {
    std::vector<TaskRowLayout> tasks;
    std::vector<ChipLayout> chips;
    TextRef title;
    std::uint64_t id { 0 };
    std::size_t column { 0 };
    float details_top { 0 };
    TextRef details;
    TextRef toggle;
    float toggle_top { 0 };
    // Below the column's header.
    float offset { 0 };
    // Leaves out the gap to the next card, which column_height adds.
    float height { 0 };
    bool title_editable { false };
    CardCheckbox checkbox { CardCheckbox::None };

    bool has_checkbox() const { return checkbox != CardCheckbox::None; }
    float text_inset() const { return has_checkbox() ? CHECKBOX_INSET : 0; }
};

struct Rect {
    float x { 0 };
    float y { 0 };
    float width { 0 };
    float height { 0 };

    bool operator==(Rect const&) const = default;
};

// Carries its own copy of the card, with rectangle and colour, so it does not depend on an entry
// in the cards list.
struct LeavingCard {
    CardLayout card;
    Rect rect;
    std::optional<ColumnColor> colour;
    Instant left;
};

struct TextCacheEntry {
    TextRef text;
    std::uint64_t hash { 0 };
    bool used { false };
};

struct BoardLayout {
    std::vector<LaneLayout> lanes;
    std::vector<ColumnLayout> columns;
    std::vector<CardLayout> cards;
    std::vector<LeavingCard> leaving;
    // While empty it equals no shaper version, not even the one that stands for estimates.
    std::optional<std::uint32_t> font_version;
    std::unordered_map<std::uint64_t, TextCacheEntry> text_cache;
    TextRef add_card_text;
    TextRef add_column_text;
    TextRef checklist_icon_text;
};

}
