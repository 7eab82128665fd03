#include "note/board/appeared.hpp"

#include "note/board/state.hpp"

namespace note::board {

ColumnKeys titled_columns(Board const& board)
{
    ColumnKeys keys;
    for (BoardColumn const& column : board.columns) {
        if (column.has_heading)
            keys.emplace_back(column.lane < board.lanes.size() ? board.lanes[column.lane].id : 0, column.id);
    }
    return keys;
}

std::optional<std::uint64_t> appeared_column(ColumnKeys const& before, ColumnKeys const& now)
{
    if (before.empty())
        return std::nullopt;
    std::size_t const n = before.size();
    std::size_t const m = now.size();
    // shared[i][j]: the longest run that before[i..] and now[j..] share in order.
    std::vector<std::vector<std::size_t>> shared(n + 1, std::vector<std::size_t>(m + 1, 0));
    for (std::size_t i = n; i-- > 0;) {
        for (std::size_t j = m; j-- > 0;)
            shared[i][j] = before[i] == now[j] ? shared[i + 1][j + 1] + 1 : std::max(shared[i + 1][j], shared[i][j + 1]);
    }
    // No column in common: the board was read anew from its text (changed outside,
    // reloaded, reverted, merged), every block with a new id. Nothing appeared; the
    // view stays where it was.
    if (shared[0][0] == 0)
        return std::nullopt;
    std::size_t i = 0;
    for (std::size_t j = 0; j < m;) {
        if (i < n && before[i] == now[j]) {
            ++i;
            ++j;
        } else if (i < n && shared[i + 1][j] >= shared[i][j + 1]) {
            ++i;
        } else {
            return now[j].second;
        }
    }
    return std::nullopt;
}

}
