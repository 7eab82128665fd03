#pragma once

#include "note/doc.hpp"
#include "note/page/block_text.hpp"

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// A Markdown table kept as a raw block, shown on the page as a grid of cells,
// each cell its own rich text, with columns shrunk to fit the page.
namespace note::page {

inline constexpr float CELL_PAD_X = 12;
inline constexpr float CELL_PAD_Y = 6;

struct CellSource {
    // A paragraph holding the cell's text and spans.
    doc::Block block;
    // Per inline piece: text start, text end, source start, source end.
    std::vector<std::array<std::uint64_t, 4>> source_map;
    // Where the cell's content begins in the block's Markdown.
    std::uint64_t content_start { 0 };
};

struct PageTable {
    // 0 none, 1 left, 2 center, 3 right; one per column.
    std::vector<std::uint8_t> alignments;
    std::vector<std::vector<CellSource>> sources;
    std::vector<std::vector<LaidBlock>> cells;
    std::vector<std::vector<float>> natural_widths;
    std::vector<float> column_widths;
    std::vector<float> row_heights;
    float width { std::numeric_limits<float>::quiet_NaN() };

    std::size_t column_count() const { return alignments.size(); }
    float total_width() const;
    float total_height() const;
    // The left of a column and the top of a row, from the table's corner.
    float column_left(std::size_t column) const;
    float row_top(std::size_t row) const;
    // Where a cell's text starts right of its column's padding.
    float alignment_offset(std::size_t row, std::size_t column) const;
};

namespace table {

// The table a raw block's text is, laid out at `wrap`; null when the text is not
// exactly one table.
std::unique_ptr<PageTable> build(std::string_view markdown, float wrap, NoteFont font, theme::ThemeId theme);

void layout(PageTable& table, float width);

struct CellHit {
    std::size_t row { 0 };
    std::size_t column { 0 };
    // Relative to the cell's text.
    float x { 0 };
    float y { 0 };
};
std::optional<CellHit> cell_at(PageTable const& table, float x, float y);

// The Markdown offset of a cell's text offset.
std::uint64_t source_offset(CellSource const&, std::uint64_t text_offset);
// The Markdown range of the text of the cell that holds `offset` (the last cell
// starting at or before it), where Home and End stop; none for a table without cells.
std::optional<std::pair<std::uint64_t, std::uint64_t>> cell_content(PageTable const&, std::uint64_t offset);

}

}
