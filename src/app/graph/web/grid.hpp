#pragma once

// The neighbour search of the simulation: nodes binned into cells of 360 × 360 (the
// repulsion range), each cell listing its nodes in index order. A node's
// neighbourhood is the 3 × 3 block of cells around its own, visited column by column
// (x offset -1, 0, 1 outside, y offset -1, 0, 1 inside).

#include "app/graph/web/graph.hpp"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace app::graph::web {

inline constexpr float CELL = 360;

class Grid {
public:
    explicit Grid(std::vector<GraphNode> const& nodes);
    // Its cells point into its own lists.
    Grid(Grid const&) = delete;
    Grid& operator=(Grid const&) = delete;

    // The cells of a node's neighbourhood in visiting order; an absent cell is empty.
    std::array<std::span<NodeIndex const>, 9> const& neighbourhood(NodeIndex node) const
    {
        return m_cells[m_cell_of[node]].around;
    }
    // Every node, by cell and within a cell by index; the cells' lists are parts of it.
    std::span<NodeIndex const> order() const { return m_order; }
    // The cells that hold nodes, each with its nodes in index order.
    std::size_t cell_count() const { return m_cells.size(); }
    std::span<NodeIndex const> cell_nodes(std::size_t cell) const { return m_cells[cell].nodes; }
    std::array<std::span<NodeIndex const>, 9> const& cell_neighbourhood(std::size_t cell) const { return m_cells[cell].around; }

private:
    struct Cell {
        std::uint64_t key { 0 };
        std::span<NodeIndex const> nodes;
        std::array<std::span<NodeIndex const>, 9> around;
    };
    std::vector<NodeIndex> m_order; // node indices by cell, then index
    std::vector<Cell> m_cells; // sorted by key
    std::vector<std::uint32_t> m_cell_of; // per node
};

// The cell coordinate of a position, ⌊v / 360⌋ saturated to 32 bits (NaN gives 0).
std::int32_t cell_coordinate(float v);

}
