#pragma once

#include "note/doc.hpp"
#include "note/parse.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Tab and Enter in a table kept as a raw block: the page shows it as a grid, so the
// keys move between its cells and rows instead of editing its Markdown as lines.
namespace note::edit {

struct CellText {
    // The cell's text in the block's Markdown, without the pipes and blanks around it.
    std::uint64_t start { 0 };
    std::uint64_t end { 0 };
};

// Where the text of a cell as read starts in the table's Markdown: at its text, and in
// an empty cell one space past its opening pipe, where typing starts.
std::uint64_t cell_content_start(std::string_view text, parse::TopTableCell const& cell);

// Whether the text is exactly one table.
bool is_table(std::string_view text);

// Text put into a table's cell as its Markdown: a "|" would end the cell and a line
// break the row, so pipes are escaped and line breaks are spaces.
std::string as_cell_text(std::string_view text);

// The cells of a text that is exactly one table, row by row, the header row first;
// empty for any other text.
std::vector<std::vector<CellText>> table_cells(std::string_view text);

// Tab selects the text of the next cell, Shift+Tab of the one before; Tab in the last
// cell adds an empty row and goes to its first cell. None when the selection does not
// lie in one table block.
std::optional<doc::DocSelection> tab_in_table(doc::DocModel& model, doc::DocSelection selection, bool back);

// Enter on the empty last row of a table block: the row goes, and a paragraph after the
// table takes the caret. None anywhere else.
std::optional<doc::DocPos> leave_table(doc::DocModel& model, doc::DocPos caret);

// Enter elsewhere in a table block's row: a row goes in below it (below the delimiter
// row for the header), the text of the caret's cell after the caret moving into the
// new row's cell, which takes the caret. None outside a table's rows.
std::optional<doc::DocPos> add_row_in_table(doc::DocModel& model, doc::DocPos caret);

}
