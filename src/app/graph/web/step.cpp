#include "app/graph/web/graph.hpp"
#include "app/graph/web/grid.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <system_error>
#include <thread>

namespace app::graph::web {

namespace {

constexpr float HEAT_DECAY = 0.0228f;
constexpr float LINK_SLACK = 90;
constexpr float REPULSION = 900;
constexpr float REPULSION_RANGE_SQUARED = CELL * CELL;
constexpr float MARGIN = 16;
constexpr float FOLDER_PULL = 0.05f;
constexpr Vec2 CENTRING { 0.035f, 0.085f };
constexpr float VELOCITY_KEPT = 0.6f;
constexpr int OVERLAP_PASSES = 200;

// The sign of a coordinate, with zero counted by its sign bit.
float sign(float v) { return std::copysign(1.0f, v); }

// Two nodes at one place part in a direction fixed by their indices.
Vec2 fixed_direction(NodeIndex other, NodeIndex self)
{
    float const a = static_cast<float>(17 * static_cast<std::uint64_t>(other) + 31 * static_cast<std::uint64_t>(self));
    return { std::cos(a), std::sin(a) };
}

// How far two boxes at offset `d` come inside the margin, per axis.
Vec2 overlap(Vec2 size_a, Vec2 size_b, Vec2 d)
{
    return (size_a + size_b) / 2 + Vec2 { MARGIN, MARGIN } - Vec2 { std::abs(d.x), std::abs(d.y) };
}

// The half shift that parts two overlapping boxes: along x when their x overlap is
// less than twice their y overlap, else along y.
Vec2 parting(Vec2 over, Vec2 d)
{
    if (2 * over.y > over.x)
        return { sign(d.x) * over.x / 2, 0 };
    return { 0, sign(d.y) * over.y / 2 };
}

void pull_links(Graph& g, float e)
{
    auto& nodes = g.nodes;
    for (auto const& [a, b] : g.edges) {
        float const da = static_cast<float>(g.neighbours[a].size());
        float const db = static_cast<float>(g.neighbours[b].size());
        float const bias = da / (da + db);
        float const strength = 1 / std::max(std::min(da, db), 1.0f);
        Vec2 const d = (nodes[b].position + nodes[b].velocity) - (nodes[a].position + nodes[a].velocity);
        float const length = std::max(d.length(), 1.0f);
        float const rest = (nodes[a].size.x + nodes[b].size.x) / 2 + LINK_SLACK;
        Vec2 const f = d * ((length - rest) / length * e * strength);
        nodes[b].velocity -= f * bias;
        nodes[a].velocity += f * (1 - bias);
    }
}

struct Nearby {
    std::vector<Vec2> repel;
    std::vector<Vec2> push;
};

// The places and sizes of the nodes in the grid's order, so that the nodes of one cell
// lie side by side in memory for the pair loop.
struct Packed {
    std::vector<float> x, y, width, height;

    explicit Packed(std::vector<GraphNode> const& nodes, std::span<NodeIndex const> order)
    {
        for (auto* v : { &x, &y, &width, &height })
            v->resize(order.size());
        for (std::size_t slot = 0; slot < order.size(); ++slot) {
            auto const& node = nodes[order[slot]];
            x[slot] = node.position.x;
            y[slot] = node.position.y;
            width[slot] = node.size.x;
            height[slot] = node.size.y;
        }
    }
};

struct Sums {
    Vec2 repel;
    Vec2 push;
};

// Repulsion within the range and collision pushes for the node in `own_slot`, summed
// over its neighbourhood in the neighbourhood's order; every pair is met from both
// sides. Two nodes closer than 1 need the fixed direction, a call of cos and sin:
// without `careful` the sums give up there (false), so that the common loop makes no
// call and keeps its sums in registers, and the careful loop starts them again.
template<bool careful>
bool sum_pairs(Grid const& grid, Packed const& packed, std::size_t cell, std::size_t own_slot, float strength, Sums& out)
{
    auto const order = grid.order();
    float const kx = packed.x[own_slot];
    float const ky = packed.y[own_slot];
    float const kw = packed.width[own_slot];
    float const kh = packed.height[own_slot];
    Vec2 repel;
    Vec2 push;
    for (auto const& others : grid.cell_neighbourhood(cell)) {
        std::size_t const first = std::size_t(others.data() - order.data());
        for (std::size_t j = first; j < first + others.size(); ++j) {
            Vec2 p { packed.x[j] - kx, packed.y[j] - ky };
            float q = p.x * p.x + p.y * p.y;
            if (q > REPULSION_RANGE_SQUARED || j == own_slot)
                continue;
            if (q < 1) {
                if constexpr (!careful)
                    return false;
                p = fixed_direction(order[j], order[own_slot]);
                q = 1;
            }
            repel += p * (strength / q);
            float const over_x = (kw + packed.width[j]) / 2 + MARGIN - std::abs(p.x);
            float const over_y = (kh + packed.height[j]) / 2 + MARGIN - std::abs(p.y);
            if (over_x > 0 && over_y > 0) {
                // As `parting`, written out so that the loop calls nothing.
                if (2 * over_y > over_x)
                    push.x -= std::copysign(1.0f, p.x) * over_x / 2;
                else
                    push.y -= std::copysign(1.0f, p.y) * over_y / 2;
            }
        }
    }
    out = { repel, push };
    return true;
}

void repel_and_push_cell(Grid const& grid, Packed const& packed, std::size_t cell, float strength, Nearby& out)
{
    auto const order = grid.order();
    auto const own = grid.cell_nodes(cell);
    for (std::size_t slot = std::size_t(own.data() - order.data()), end = slot + own.size(); slot < end; ++slot) {
        Sums sums;
        if (!sum_pairs<false>(grid, packed, cell, slot, strength, sums))
            sum_pairs<true>(grid, packed, cell, slot, strength, sums);
        out.repel[order[slot]] = sums.repel;
        out.push[order[slot]] = sums.push;
    }
}

// Large graphs share the pair loop among threads: every node's sums are its own, taken
// in the same order whichever thread takes them, so the result is the same. The
// threads only read the step's snapshot and write their own nodes' sums, and are
// joined before the step goes on.
constexpr std::size_t NODES_PER_THREAD = 2'000;
constexpr unsigned MAX_THREADS = 8;
constexpr std::size_t CELLS_PER_TAKE = 4;

Nearby repel_and_push(std::vector<GraphNode> const& nodes, float e)
{
    Grid const grid(nodes);
    Packed const packed(nodes, grid.order());
    float const strength = -REPULSION * e;
    Nearby out { std::vector<Vec2>(nodes.size()), std::vector<Vec2>(nodes.size()) };
    unsigned const threads = std::min<std::size_t>({ std::max(1u, std::thread::hardware_concurrency()), MAX_THREADS, nodes.size() / NODES_PER_THREAD + 1 });
    std::atomic<std::size_t> next { 0 };
    auto work = [&] {
        for (std::size_t begin; (begin = next.fetch_add(CELLS_PER_TAKE)) < grid.cell_count();) {
            for (std::size_t cell = begin; cell < std::min(begin + CELLS_PER_TAKE, grid.cell_count()); ++cell)
                repel_and_push_cell(grid, packed, cell, strength, out);
        }
    };
    std::vector<std::thread> helpers;
    try {
        for (unsigned i = 1; i < threads; ++i)
            helpers.emplace_back(work);
    } catch (std::system_error const&) {
        // Without more threads the calling one does the rest alone.
    }
    work();
    for (auto& helper : helpers)
        helper.join();
    return out;
}

std::vector<Vec2> folder_centroids(std::vector<GraphNode> const& nodes)
{
    std::vector<Vec2> sums;
    std::vector<float> counts;
    for (auto const& node : nodes) {
        if (!node.folder)
            continue;
        if (*node.folder >= sums.size()) {
            sums.resize(*node.folder + 1);
            counts.resize(*node.folder + 1);
        }
        sums[*node.folder] += node.position;
        counts[*node.folder] += 1;
    }
    for (std::size_t i = 0; i < sums.size(); ++i) {
        if (counts[i] > 0)
            sums[i] = sums[i] / counts[i];
    }
    return sums;
}

void force_step(Graph& g, float e)
{
    pull_links(g, e);
    auto const nearby = repel_and_push(g.nodes, e);
    auto const centroids = folder_centroids(g.nodes);
    for (NodeIndex i = 0; i < g.nodes.size(); ++i) {
        auto& node = g.nodes[i];
        if (node.folder)
            node.velocity += (centroids[*node.folder] - node.position) * (FOLDER_PULL * e);
        Vec2 const centring { -CENTRING.x * e * node.position.x, -CENTRING.y * e * node.position.y };
        node.velocity = (node.velocity + nearby.repel[i] + centring) * VELOCITY_KEPT;
        if (g.drag == i)
            node.velocity = {};
        else
            node.position += node.velocity + nearby.push[i];
    }
}

}

void Graph::remove_overlaps()
{
    for (int pass = 0; pass < OVERLAP_PASSES; ++pass) {
        Grid const grid(nodes);
        bool moved = false;
        for (NodeIndex o = 0; o < nodes.size(); ++o) {
            for (auto const& others : grid.neighbourhood(o)) {
                for (NodeIndex w : others) {
                    if (w <= o)
                        continue;
                    Vec2 d = nodes[w].position - nodes[o].position;
                    if (d.x == 0 && d.y == 0)
                        d = fixed_direction(w, o);
                    Vec2 const over = overlap(nodes[o].size, nodes[w].size, d);
                    if (over.x <= 0 || over.y <= 0)
                        continue;
                    Vec2 const s = parting(over, d);
                    nodes[o].position -= s;
                    nodes[w].position += s;
                    moved = true;
                }
            }
        }
        if (!moved)
            break;
    }
}

void Graph::step()
{
    cache.clear();
    heat += (0 - heat) * HEAT_DECAY;
    if (!is_running()) {
        remove_overlaps();
        return;
    }
    force_step(*this, std::max(heat, drag ? DRAG_HEAT : 0.0f));
}

void Graph::settle(int limit)
{
    for (int i = 0; i < limit && is_running(); ++i)
        step();
}

}
