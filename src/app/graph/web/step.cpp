#include "app/graph/web/graph.hpp"
#include "app/graph/web/grid.hpp"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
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

// The springs reach nodes all over the graph: their places, velocities and widths are
// packed side by side for them. A node's number of neighbours is its number of edges.
void pull_links(Graph& g, float e)
{
    struct Body {
        Vec2 position;
        Vec2 velocity;
        float width;
        float degree;
    };
    std::vector<Body> bodies(g.nodes.size());
    for (std::size_t i = 0; i < g.nodes.size(); ++i)
        bodies[i] = { g.nodes[i].position, g.nodes[i].velocity, g.nodes[i].size.x, 0 };
    for (auto const& [a, b] : g.edges) {
        bodies[a].degree += 1;
        bodies[b].degree += 1;
    }
    for (auto const& [a, b] : g.edges) {
        Body& body_a = bodies[a];
        Body& body_b = bodies[b];
        float const da = body_a.degree;
        float const db = body_b.degree;
        float const bias = da / (da + db);
        float const strength = 1 / std::max(std::min(da, db), 1.0f);
        Vec2 const d = (body_b.position + body_b.velocity) - (body_a.position + body_a.velocity);
        float const length = std::max(d.length(), 1.0f);
        float const rest = (body_a.width + body_b.width) / 2 + LINK_SLACK;
        Vec2 const f = d * ((length - rest) / length * e * strength);
        body_b.velocity -= f * bias;
        body_a.velocity += f * (1 - bias);
    }
    for (std::size_t i = 0; i < g.nodes.size(); ++i)
        g.nodes[i].velocity = bodies[i].velocity;
}

struct Nearby {
    std::vector<Vec2> repel;
    std::vector<Vec2> push;
};

// Four nodes of one cell are summed at once, one in each lane: they share their
// neighbourhood, so every pair is the same arithmetic in its own lane, in the order one
// node alone would take it, and the sums come out bit for bit the same.
using Lanes = float __attribute__((vector_size(16)));
using Masks = std::int32_t __attribute__((vector_size(16)));
constexpr std::size_t LANES = 4;

// The places and sizes of the nodes in the grid's order, so that the nodes of one cell
// lie side by side in memory for the pair loop; a few more at the end, so that the last
// lanes of a cell load from the lists too.
struct Packed {
    std::vector<float> x, y, width, height;

    explicit Packed(std::vector<GraphNode> const& nodes, std::span<NodeIndex const> order)
    {
        for (auto* v : { &x, &y, &width, &height })
            v->resize(order.size() + LANES - 1);
        for (std::size_t slot = 0; slot < order.size(); ++slot) {
            auto const& node = nodes[order[slot]];
            x[slot] = node.position.x;
            y[slot] = node.position.y;
            width[slot] = node.size.x;
            height[slot] = node.size.y;
        }
    }
};

Lanes load(std::vector<float> const& from, std::size_t slot)
{
    Lanes lanes;
    std::memcpy(&lanes, from.data() + slot, sizeof lanes);
    return lanes;
}

bool any(Masks m)
{
    std::uint64_t halves[2];
    std::memcpy(halves, &m, sizeof halves);
    return (halves[0] | halves[1]) != 0;
}

Lanes magnitude(Lanes v) { return std::bit_cast<Lanes>(std::bit_cast<Masks>(v) & 0x7FFFFFFF); }

// `v` with the sign of `s`: for a positive v, copysign(1, s) × v.
Lanes with_sign_of(Lanes v, Lanes s)
{
    constexpr std::int32_t SIGN = std::numeric_limits<std::int32_t>::min();
    return std::bit_cast<Lanes>((std::bit_cast<Masks>(v) & ~SIGN) | (std::bit_cast<Masks>(s) & SIGN));
}

struct Parted {
    Lanes px, py, q;
};

// The lanes whose node is closer than 1 to the other one part from it in the fixed
// direction instead.
Parted part_close(Masks close, NodeIndex other, NodeIndex const* own, Parted p)
{
    for (std::size_t lane = 0; lane < LANES; ++lane) {
        if (!close[lane])
            continue;
        Vec2 const d = fixed_direction(other, own[lane]);
        p.px[lane] = d.x;
        p.py[lane] = d.y;
        p.q[lane] = 1;
    }
    return p;
}

// Repulsion within the range and collision pushes for `count` (1 to 4) nodes of a cell
// from `first_slot` on, each summed over the cell's neighbourhood in its order; every
// pair is met from both sides. Two nodes closer than 1 need the fixed direction, a call
// of cos and sin: without `careful` the sums are given up (false) when a lane met one,
// so that the common loop makes no call and keeps its sums in registers, and the
// careful loop takes them again.
template<bool careful>
bool sum_lanes(Grid const& grid, Packed const& packed, std::size_t cell, std::size_t first_slot, std::size_t count, float strength, Nearby& out)
{
    auto const order = grid.order();
    Lanes const kx = load(packed.x, first_slot);
    Lanes const ky = load(packed.y, first_slot);
    Lanes const kw = load(packed.width, first_slot);
    Lanes const kh = load(packed.height, first_slot);
    Masks const lane = { 0, 1, 2, 3 };
    Masks const own = lane + static_cast<std::int32_t>(first_slot);
    Masks const used = lane < static_cast<std::int32_t>(count);
    Lanes repel_x {}, repel_y {}, push_x {}, push_y {};
    Masks seen_close {};
    for (auto const& others : grid.cell_neighbourhood(cell)) {
        std::size_t const first = std::size_t(others.data() - order.data());
        for (std::size_t j = first; j < first + others.size(); ++j) {
            Lanes px = packed.x[j] - kx;
            Lanes py = packed.y[j] - ky;
            Lanes q = px * px + py * py;
            // Within the range (a NaN distance counts as within) and another node.
            Masks const near = ~(q > REPULSION_RANGE_SQUARED) & (own != static_cast<std::int32_t>(j)) & used;
            Masks const close = near & (q < 1);
            if constexpr (careful) {
                if (any(close)) {
                    auto const parted = part_close(close, order[j], order.data() + first_slot, { px, py, q });
                    px = parted.px;
                    py = parted.py;
                    q = parted.q;
                }
            } else {
                seen_close |= close;
            }
            Lanes const s = strength / q;
            repel_x = near ? repel_x + px * s : repel_x;
            repel_y = near ? repel_y + py * s : repel_y;
            Lanes const over_x = (kw + packed.width[j]) * 0.5f + MARGIN - magnitude(px);
            Lanes const over_y = (kh + packed.height[j]) * 0.5f + MARGIN - magnitude(py);
            Masks const hit = near & (over_x > 0) & (over_y > 0);
            // As `parting`: along x when the x overlap is less than twice the y overlap.
            Masks const along_x = 2 * over_y > over_x;
            push_x = (hit & along_x) ? push_x - with_sign_of(over_x, px) * 0.5f : push_x;
            push_y = (hit & ~along_x) ? push_y - with_sign_of(over_y, py) * 0.5f : push_y;
        }
    }
    if (any(seen_close))
        return false;
    for (std::size_t l = 0; l < count; ++l) {
        NodeIndex const node = order[first_slot + l];
        out.repel[node] = { repel_x[l], repel_y[l] };
        out.push[node] = { push_x[l], push_y[l] };
    }
    return true;
}

void repel_and_push_cell(Grid const& grid, Packed const& packed, std::size_t cell, float strength, Nearby& out)
{
    auto const order = grid.order();
    auto const own = grid.cell_nodes(cell);
    std::size_t const begin = std::size_t(own.data() - order.data());
    for (std::size_t slot = begin; slot < begin + own.size(); slot += LANES) {
        std::size_t const count = std::min(LANES, begin + own.size() - slot);
        if (!sum_lanes<false>(grid, packed, cell, slot, count, strength, out))
            sum_lanes<true>(grid, packed, cell, slot, count, strength, out);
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
