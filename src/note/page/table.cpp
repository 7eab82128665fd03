/*
 * Turns a Markdown table into a grid of separately laid out cells, and maps points and cell text
 * back to the Markdown. `build` parses the text, makes a source for each cell, measures the cells
 * unwrapped and hands over to `layout`, which picks column widths, rewraps the cells and sets the
 * row heights. The natural widths are kept, so `layout` can run again for another width without
 * parsing. Sizes, positions and hits are read from what the last `layout` stored.
 */
#include "note/page/table.hpp"

#include "note/edit/table.hpp"
#include "note/markdown.hpp"
#include "note/parse.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace note::page {

namespace {

// Once columns are shrunk each gets at least this, padding included, so a table of many columns
// can end up wider than the width asked for.
constexpr float MIN_SHRUNK_COLUMN = 45;

std::uint8_t alignment_code(commonmark::Alignment a)
{
    switch (a) {
    case commonmark::Alignment::None:
        return 0;
    case commonmark::Alignment::Left:
        return 1;
    case commonmark::Alignment::Center:
        return 2;
    case commonmark::Alignment::Right:
        return 3;
    }
    return 0;
}

CellSource cell_source(std::string_view markdown, parse::TopTableCell const& cell, bool header)
{
    CellSource source;
    std::uint64_t t = 0;
    for (parse::InlinePiece const& piece : cell.pieces) {
        std::uint64_t const n = piece.text.size();
        // Text offsets are running sums of the piece sizes: pieces of 3 and 4 bytes cover 0 to 3
        // and 3 to 7.
        source.source_map.push_back({ t, t + n, piece.start, piece.end });
        t += n;
    }
    source.block = markdown::block_from_inlines(doc::BlockKind::paragraph(), cell.pieces);
    if (header && !source.block.text.empty()) {
        for (doc::Span& span : source.block.spans)
            span.style.bold = true;
        doc::Span::normalize(source.block);
    }
    source.content_start = edit::cell_content_start(markdown, cell);
    return source;
}

float cell_height(LaidBlock const& cell)
{
    // The line height is the floor, so a cell without text still takes up a line.
    return std::max(cell.paragraph->height(), cell.line_height);
}

}

float PageTable::total_width() const
{
    return std::accumulate(column_widths.begin(), column_widths.end(), 0.0f);
}

float PageTable::total_height() const
{
    return std::accumulate(row_heights.begin(), row_heights.end(), 0.0f);
}

float PageTable::column_left(std::size_t column) const
{
    // A column past the last gives the full width, as the index is cut to the column count.
    return std::accumulate(column_widths.begin(), column_widths.begin() + std::min(column, column_widths.size()), 0.0f);
}

float PageTable::row_top(std::size_t row) const
{
    return std::accumulate(row_heights.begin(), row_heights.begin() + std::min(row, row_heights.size()), 0.0f);
}

float PageTable::alignment_offset(std::size_t row, std::size_t column) const
{
    // In a column of 100 with text 40 wide, 36 is free: centered text starts at 18, right-aligned
    // at 36. Text wider than its room starts at the padding.
    float const free = column_widths[column] - 2 * CELL_PAD_X - cells[row][column].paragraph->width();
    switch (alignments[column]) {
    case 2:
        return std::round(std::max(free * 0.5f, 0.0f));
    case 3:
        return std::max(free, 0.0f);
    default:
        return 0;
    }
}

namespace table {

std::unique_ptr<PageTable> build(std::string_view markdown, float wrap, NoteFont font, theme::ThemeId theme)
{
    std::vector<parse::TopBlock> const entries = parse::top_blocks(markdown);
    // A blank line before the table is an entry of its own and gives null; a single one after it
    // makes no entry and is accepted.
    if (entries.size() != 1 || entries[0].kind != parse::EntryKind::Table)
        return nullptr;
    auto const found = std::find_if(entries[0].content.begin(), entries[0].content.end(),
        [](parse::TopContent const& c) { return c.kind == parse::TopContent::Kind::Table; });
    if (found == entries[0].content.end())
        return nullptr;
    parse::TopContent const& parsed = *found;

    auto table = std::make_unique<PageTable>();
    for (commonmark::Alignment a : parsed.alignments)
        table->alignments.push_back(alignment_code(a));
    std::size_t const columns = table->column_count();
    for (std::size_t r = 0; r < parsed.rows.size(); ++r) {
        std::vector<CellSource> row;
        // Each row is made exactly `columns` long, extra cells dropped and short rows filled
        // below. `cells` takes the same shape, which lets `cell_at` index it by any row and
        // column.
        for (std::size_t c = 0; c < parsed.rows[r].size() && c < columns; ++c)
            row.push_back(cell_source(markdown, parsed.rows[r][c], r == 0));
        while (row.size() < columns) {
            CellSource empty;
            empty.block = doc::Block::make(doc::BlockKind::paragraph(), {}, {});
            // A filler has no source map, so each of its text offsets maps to this start, taken
            // from the cell before it.
            empty.content_start = row.empty() ? 0 : row.back().content_start;
            row.push_back(std::move(empty));
        }
        table->sources.push_back(std::move(row));
    }
    for (auto const& row : table->sources) {
        std::vector<LaidBlock> laid;
        std::vector<float> widths;
        for (CellSource const& cell : row) {
            laid.push_back(layout_block(cell.block, INFINITY, font, theme, CalloutRole {}, false));
            // Rounded up, so that wrapping at the natural width is not a fraction too narrow for
            // the text.
            widths.push_back(std::ceil(laid.back().paragraph->width()));
        }
        table->cells.push_back(std::move(laid));
        table->natural_widths.push_back(std::move(widths));
    }
    layout(*table, wrap);
    return table;
}

void layout(PageTable& table, float width)
{
    std::size_t const columns = table.column_count();
    std::vector<float> natural(columns, 2 * CELL_PAD_X);
    for (auto const& row : table.natural_widths) {
        for (std::size_t c = 0; c < columns && c < row.size(); ++c)
            natural[c] = std::max(natural[c], row[c] + 2 * CELL_PAD_X);
    }
    std::vector<float> widths = natural;
    if (std::accumulate(natural.begin(), natural.end(), 0.0f) > width) {
        // Narrow columns keep their width; the wide ones share the rest equally.
        std::vector<std::size_t> order(columns);
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return natural[a] < natural[b]; });
        float rest = width;
        float count = static_cast<float>(columns);
        // Narrowest first, so that what a narrow column leaves of its share goes to the wider
        // ones. For width 300 and natural widths 60, 150 and 400 the shares are 100, 120 and 120,
        // giving 60, 120 and 120. Widest first would give 100, 100 and 60, leaving 40 unused.
        for (std::size_t c : order) {
            float const share = rest / count;
            float const w = std::floor(std::max(std::min(natural[c], share), MIN_SHRUNK_COLUMN));
            widths[c] = w;
            rest -= w;
            count -= 1;
        }
    }
    std::vector<float> heights;
    for (auto& row : table.cells) {
        float tallest = 0;
        for (std::size_t c = 0; c < columns && c < row.size(); ++c) {
            LaidBlock& cell = row[c];
            // Done even when the table fits, as an earlier layout may have wrapped the cells
            // narrower. A column without text is all padding, hence the floor of 1.
            cell.rewrap(std::max(widths[c] - 2 * CELL_PAD_X, 1.0f));
            tallest = std::max(tallest, cell_height(cell));
        }
        heights.push_back(tallest + 2 * CELL_PAD_Y);
    }
    table.column_widths = std::move(widths);
    table.row_heights = std::move(heights);
    // The width asked for, which can differ from the sum of the columns.
    table.width = width;
}

std::uint64_t source_offset(CellSource const& cell, std::uint64_t p)
{
    std::uint64_t at = cell.content_start;
    for (auto const& [ts, te, ss, se] : cell.source_map) {
        if (ts > p)
            break;
        // A piece of equal length in text and source maps byte by byte; another maps only to its
        // ends. With pieces {0, 3, 10, 13} and {3, 4, 14, 19}, offset 2 gives 12, 3 gives 14 and 4
        // gives 19: on a boundary the later piece wins.
        if (te - ts == se - ss)
            at = ss + std::min(te - ts, p - ts);
        else
            at = p == ts ? ss : se;
    }
    return at;
}

std::optional<std::pair<std::uint64_t, std::uint64_t>> cell_content(PageTable const& table, std::uint64_t offset)
{
    std::optional<std::pair<std::uint64_t, std::uint64_t>> found;
    for (auto const& row : table.sources) {
        for (CellSource const& cell : row) {
            // The first cell is taken even if it starts after `offset`, so an offset ahead of it
            // still finds a cell.
            if (cell.content_start > offset && found)
                return found;
            found = std::pair { source_offset(cell, 0), source_offset(cell, cell.block.text.size()) };
        }
    }
    return found;
}

std::optional<CellHit> cell_at(PageTable const& table, float x, float y)
{
    if (table.row_heights.empty() || table.column_widths.empty())
        return std::nullopt;
    CellHit hit;
    // The last row and column stand for points beyond the grid, the first for points before it. A
    // point on an edge belongs to the next cell: with rows of 30, y 30 is in row 1.
    hit.row = table.row_heights.size() - 1;
    float bottom = 0;
    for (std::size_t r = 0; r < table.row_heights.size(); ++r) {
        bottom += table.row_heights[r];
        if (bottom > y) {
            hit.row = r;
            break;
        }
    }
    hit.column = table.column_widths.size() - 1;
    float right = 0;
    for (std::size_t c = 0; c < table.column_widths.size(); ++c) {
        right += table.column_widths[c];
        if (right > x) {
            hit.column = c;
            break;
        }
    }
    LaidBlock const& cell = table.cells[hit.row][hit.column];
    float const h = cell_height(cell);
    hit.x = x - table.column_left(hit.column) - CELL_PAD_X - table.alignment_offset(hit.row, hit.column);
    // Points in the padding or below a short cell's text are pulled to its nearest line. `x` is
    // left as it is and is negative left of the text.
    hit.y = std::clamp(y - table.row_top(hit.row) - CELL_PAD_Y, 0.0f, h - 1);
    return hit;
}

}

}
