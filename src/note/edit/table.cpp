/*
 * Turns Tab and Enter inside a raw table block into moves between cells and edits of whole rows.
 * table_cells parses the block's Markdown afresh on each call and gives byte ranges; the key
 * handlers look up the caret in those ranges, work out where text goes, then change the block and
 * return the new caret or selection. Offsets are computed against the text before the edit, so
 * reading has to finish before block_mut is called. An empty result means the key was not handled
 * here and the model is unchanged.
 */
#include "note/edit/table.hpp"

#include "note/edit/blocks.hpp"
#include "note/parse.hpp"

#include <algorithm>
#include <string>

namespace note::edit {

namespace {

using doc::DocModel;
using doc::DocPos;
using doc::Block;
using doc::DocSelection;

// The pipe counts as padding so that cell_content_start can step over an opening pipe, and so that
// leave_table can recognise a row holding nothing but pipes and blanks.
bool is_cell_padding(char c)
{
    return c == ' ' || c == '\t' || c == '|';
}

// The cell's Markdown without the padding and pipe that close it: its pieces' texts
// end inside the markers that close a code span, emphasis or a link, which belong to
// the cell's content as much as its text does.
CellText cell_text(std::string_view text, parse::TopTableCell const& cell)
{
    std::uint64_t const end = std::min<std::uint64_t>(cell.end, text.size());
    std::uint64_t const start = std::min(cell_content_start(text, cell), end);
    std::uint64_t last = start;
    // The furthest piece end is the floor for trimming: whatever the pieces cover is content, even
    // if it ends in a blank.
    for (auto const& piece : cell.pieces)
        last = std::max(last, std::min<std::uint64_t>(piece.end, end));
    // Without pieces start equals last, so an empty cell is a zero-width range at the place where
    // typing starts.
    if (cell.pieces.empty())
        return { start, last };
    std::uint64_t closed = end;
    auto const trim_blanks = [&] {
        while (closed > last && (text[closed - 1] == ' ' || text[closed - 1] == '\t'))
            --closed;
    };
    trim_blanks();
    // A pipe after a backslash is an escaped one and stays in the text. For "| `a` |" with
    // cell.end 7 and the piece ending at 4, the pipe and then the blank are taken off, giving 2 to
    // 5 with the closing backtick kept.
    if (closed > last && closed >= 2 && text[closed - 1] == '|' && text[closed - 2] != '\\') {
        --closed;
        trim_blanks();
    }
    return { start, closed };
}

// The start of the line that holds `at`, and its end before the line feed.
std::pair<std::size_t, std::size_t> line_around(std::string_view text, std::size_t at)
{
    // At offset 0 there is nothing to search, and at - 1 would wrap round. An offset that is
    // itself on a line feed belongs to the line that feed ends.
    std::size_t const feed = at == 0 ? std::string_view::npos : text.rfind('\n', at - 1);
    std::size_t const start = feed == std::string_view::npos ? 0 : feed + 1;
    return { start, std::min(text.find('\n', at), text.size()) };
}

// The range check on the caret's block covers the anchor too, since both were just found equal,
// and it must come before the block is indexed.
bool in_one_raw_block(DocModel const& model, DocSelection selection)
{
    return selection.anchor.block == selection.caret.block && selection.caret.block < model.blocks.size()
        && model.blocks[selection.caret.block]->kind.is(doc::BlockKind::Tag::Raw);
}

}

std::uint64_t cell_content_start(std::string_view text, parse::TopTableCell const& cell)
{
    std::uint64_t const end = std::min<std::uint64_t>(cell.end, text.size());
    std::uint64_t at = std::min(cell.start, end);
    if (!cell.pieces.empty()) {
        while (at < end && is_cell_padding(text[at]))
            ++at;
        return at;
    }
    // An empty cell is read at its closing pipe, past its padding.
    std::uint64_t open = at;
    // In "|   |" with the cell starting at the closing pipe, 4, open walks back to 1 and the
    // result is 2. In "||" there is no blank to walk over, so the result is the closing pipe
    // itself.
    while (open > 0 && (text[open - 1] == ' ' || text[open - 1] == '\t'))
        --open;
    return open < at ? open + 1 : at;
}

bool is_table(std::string_view text)
{
    auto const entries = parse::top_blocks(text);
    return entries.size() == 1 && entries[0].kind == parse::EntryKind::Table;
}

std::string as_cell_text(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char const c : text) {
        if (c == '|')
            out += "\\|";
        else
            out += c == '\n' ? ' ' : c;
    }
    return out;
}

std::vector<std::vector<CellText>> table_cells(std::string_view text)
{
    std::vector<std::vector<CellText>> rows;
    if (!is_table(text))
        return rows;
    auto const entries = parse::top_blocks(text);
    for (auto const& content : entries[0].content) {
        if (content.kind != parse::TopContent::Kind::Table)
            continue;
        for (auto const& row : content.rows) {
            std::vector<CellText> cells;
            for (auto const& cell : row)
                cells.push_back(cell_text(text, cell));
            // Rows without cells are dropped, which lets the callers use front() and back() on a
            // row without checking.
            if (!cells.empty())
                rows.push_back(std::move(cells));
        }
    }
    return rows;
}

std::optional<DocSelection> tab_in_table(DocModel& model, DocSelection selection, bool back)
{
    if (!in_one_raw_block(model, selection))
        return std::nullopt;
    std::uint64_t const b = selection.caret.block;
    std::string_view const text = model.blocks[b]->text;
    auto const rows = table_cells(text);
    if (rows.empty())
        return std::nullopt;
    std::vector<CellText> cells;
    for (auto const& row : rows)
        cells.insert(cells.end(), row.begin(), row.end());
    // The cell the caret is in, or the first one after it (the caret on a pipe).
    std::uint64_t const caret = selection.caret.offset;
    auto const holding = std::find_if(cells.begin(), cells.end(), [&](CellText const& c) { return c.end >= caret; });
    // A caret beyond the last cell's end counts as being in the last cell, so Tab there adds a
    // row.
    std::size_t const here = holding == cells.end() ? cells.size() - 1 : static_cast<std::size_t>(holding - cells.begin());
    if (back) {
        // Shift+Tab in the first cell gives back the same selection, not an empty result, which
        // would say that no table was found.
        if (here == 0)
            return selection;
        CellText const to = cells[here - 1];
        return DocSelection { { b, to.start }, { b, to.end } };
    }
    if (here + 1 < cells.size()) {
        CellText const to = cells[here + 1];
        return DocSelection { { b, to.start }, { b, to.end } };
    }
    // A new row of empty cells after the last one's line.
    std::size_t const line_end = line_around(text, cells.back().end).second;
    std::string row = "\n|";
    // The header row sets the number of columns, even when the last row has fewer cells.
    for (std::size_t i = 0; i < rows.front().size(); ++i)
        row += "   |";
    doc::block_mut(model.blocks, b).insert_text(line_end, row, {});
    // Past line_end come the line feed, the pipe and one space, so + 3 is the spot that
    // cell_content_start reports for an empty cell.
    return DocSelection::at({ b, line_end + 3 });
}

std::optional<DocPos> add_row_in_table(DocModel& model, DocPos caret)
{
    if (!in_one_raw_block(model, DocSelection::at(caret)))
        return std::nullopt;
    std::string_view const text = model.blocks[caret.block]->text;
    auto const rows = table_cells(text);
    auto const [line_start, line_end] = line_around(text, caret.offset);
    auto const row = std::find_if(rows.begin(), rows.end(), [&](std::vector<CellText> const& cells) {
        return cells.front().start >= line_start && cells.front().start <= line_end;
    });
    if (row == rows.end())
        return std::nullopt;
    // The caret's cell, or on the padding after the last one, that one.
    auto const holding = std::find_if(row->begin(), row->end(), [&](CellText const& c) { return c.end >= caret.offset; });
    std::size_t const column = holding == row->end() ? row->size() - 1 : static_cast<std::size_t>(holding - row->begin());
    CellText const cell = (*row)[column];
    // With the caret in the padding before the text the whole text moves down; with the caret
    // after it, nothing does.
    std::uint64_t const tail_from = std::clamp<std::uint64_t>(caret.offset, cell.start, cell.end);
    std::string const tail(text.substr(tail_from, cell.end - tail_from));
    // Below the header the delimiter row stays first.
    std::size_t const below = row == rows.begin() ? line_around(text, std::min(line_end + 1, text.size())).second : line_end;
    std::string added = "\n|";
    std::uint64_t caret_at = 0;
    for (std::size_t c = 0; c < rows.front().size(); ++c) {
        if (c == column)
            caret_at = added.size() + 1;
        added += c == column && !tail.empty() ? " " + tail + " |" : "   |";
    }
    Block& block = doc::block_mut(model.blocks, caret.block);
    // The row is inserted first because it lies behind the tail, whose offsets therefore still
    // hold for the delete. The delete then pulls the new row back by the tail's length. If "abcd"
    // is split before "c" at 16, with below at 20 and caret_at 3, the caret lands at 20 - 2 + 3 =
    // 21.
    block.insert_text(below, added, {});
    block.delete_text(tail_from, cell.end);
    return DocPos { caret.block, below - tail.size() + caret_at };
}

std::optional<DocPos> leave_table(DocModel& model, DocPos caret)
{
    if (caret.block >= model.blocks.size() || !model.blocks[caret.block]->kind.is(doc::BlockKind::Tag::Raw))
        return std::nullopt;
    std::string_view const text = model.blocks[caret.block]->text;
    std::size_t const feed = text.rfind('\n');
    if (feed == std::string_view::npos || caret.offset <= feed)
        return std::nullopt;
    std::string_view const last = text.substr(feed + 1);
    // all_of also holds for a line with no characters, so a bare line feed after the table counts
    // as an empty last row. The text before it must still parse as a table by itself.
    if (!std::all_of(last.begin(), last.end(), is_cell_padding) || table_cells(text.substr(0, feed)).empty())
        return std::nullopt;
    std::size_t const size = text.size();
    doc::block_mut(model.blocks, caret.block).delete_text(feed, size);
    return insert_block_after(model, caret.block, doc::BlockKind::paragraph());
}

}
