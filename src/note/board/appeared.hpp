#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace note::board {

struct Board;

// The titled columns of a board in board order, each known by its lane's id and its
// own: a column moved to another lane counts as another.
using ColumnKeys = std::vector<std::pair<std::uint64_t, std::uint64_t>>;

ColumnKeys titled_columns(Board const& board);

// The first column of `now` that is not in a longest run of columns `before` and `now`
// share in order: one added, shown, brought back or moved. None when nothing was
// there before, as when a board is first read, and when they share no column, as when
// a board is read anew from its text.
std::optional<std::uint64_t> appeared_column(ColumnKeys const& before, ColumnKeys const& now);

}
