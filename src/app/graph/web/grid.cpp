/*
 * Bins nodes into square cells so that the simulation finds close pairs without comparing all of
 * them. The constructor sorts (cell key, index) pairs, cuts the sorted list into one span per
 * cell, then looks up the 3 × 3 block around each cell. The result is a snapshot: after nodes
 * move, a new `Grid` is needed.
 */
#include "app/graph/web/grid.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace app::graph::web {

namespace {

std::uint64_t cell_key(std::int64_t x, std::int64_t y)
{
    // Going through 32 unsigned bits keeps a negative y out of the x half: (1, -1) gives
    // 0x00000001FFFFFFFF.
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) | static_cast<std::uint32_t>(y);
}

bool fits_32_bits(std::int64_t v)
{
    return v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
}

}

std::int32_t cell_coordinate(float v)
{
    // Rounding down puts -10 in cell -1; truncation would make cell 0 twice as wide.
    float const c = std::floor(v / CELL);
    if (std::isnan(c))
        return 0;
    // Converting a float outside the integer's range is undefined, so the limits are tested before
    // the cast.
    if (c >= 2147483648.0f)
        return std::numeric_limits<std::int32_t>::max();
    if (c <= -2147483648.0f)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(c);
}

Grid::Grid(std::vector<GraphNode> const& nodes)
    : m_cell_of(nodes.size())
{
    std::vector<std::pair<std::uint64_t, NodeIndex>> keyed(nodes.size());
    for (NodeIndex i = 0; i < nodes.size(); ++i)
        keyed[i] = { cell_key(cell_coordinate(nodes[i].position.x), cell_coordinate(nodes[i].position.y)), i };
    std::sort(keyed.begin(), keyed.end());

    // Sized once, before the cells take spans into it; a later reallocation would leave them
    // dangling.
    m_order.resize(keyed.size());
    for (std::size_t i = 0; i < keyed.size(); ++i)
        m_order[i] = keyed[i].second;
    for (std::size_t begin = 0; begin < keyed.size();) {
        std::size_t end = begin;
        while (end < keyed.size() && keyed[end].first == keyed[begin].first)
            m_cell_of[keyed[end++].second] = static_cast<std::uint32_t>(m_cells.size());
        m_cells.push_back({ keyed[begin].first, std::span<NodeIndex const>(m_order).subspan(begin, end - begin), {} });
        begin = end;
    }

    auto find = [&](std::uint64_t key) -> std::span<NodeIndex const> {
        auto it = std::lower_bound(m_cells.begin(), m_cells.end(), key, [](Cell const& c, std::uint64_t k) { return c.key < k; });
        return it != m_cells.end() && it->key == key ? it->nodes : std::span<NodeIndex const> {};
    };
    for (auto& cell : m_cells) {
        // The signed 32-bit cast restores negative coordinates, and 64 bits let x + dx pass the
        // edge without overflow.
        std::int64_t const x = static_cast<std::int32_t>(cell.key >> 32);
        std::int64_t const y = static_cast<std::int32_t>(cell.key & 0xFFFFFFFFu);
        std::size_t slot = 0;
        for (std::int64_t dx = -1; dx <= 1; ++dx) {
            for (std::int64_t dy = -1; dy <= 1; ++dy) {
                // Past the saturated edge there are no cells; visiting the edge again
                // would count its nodes twice.
                bool const exists = fits_32_bits(x + dx) && fits_32_bits(y + dy);
                cell.around[slot++] = exists ? find(cell_key(x + dx, y + dy)) : std::span<NodeIndex const> {};
            }
        }
    }
}

}
