#include "mindmap/layout/layout.hpp"

#include <algorithm>
#include <atomic>
#include <span>

namespace mindmap::layout {

namespace {

// Base distances between a box and its children's boxes.
constexpr float ROOT_CHILD_DISTANCE = 72;
constexpr float CHILD_DISTANCE = 40;
// Any two levels of neighbouring subtrees that overlap in x keep this apart.
constexpr float LEVEL_CLEARANCE = 10;
// The distance grows with the span of the children's block beyond this...
constexpr float SPAN_FREE = 160;
// ...by this much per unit (the f32 nearest to 0.08).
constexpr float SPAN_GROWTH = 0.08f;

// One level of a subtree's outline, in coordinates local to its top node.
struct Row {
    float x0, x1, y0, y1;
};
using Contour = std::vector<Row>;

void merge_row(Contour& into, std::size_t level, Row row)
{
    if (level == into.size()) {
        into.push_back(row);
        return;
    }
    auto& r = into[level];
    r.x0 = std::min(r.x0, row.x0);
    r.x1 = std::max(r.x1, row.x1);
    r.y0 = std::min(r.y0, row.y0);
    r.y1 = std::max(r.y1, row.y1);
}

class Placement {
public:
    Placement(Map const& map, MeasureCache& cache, Measurer& measurer, NodeShape shape)
        : m_map(map)
        , m_cache(cache)
        , m_measurer(measurer)
        , m_boxed(shape != NodeShape::Underline)
        , m_sizes(map.slot_count())
        , m_offsets(map.slot_count(), 0.0f)
        , m_child_distances(map.slot_count(), 0.0f)
        , m_boxes(map.slot_count())
    {
    }

    std::vector<std::optional<NodeBox>> run()
    {
        for (auto const& root : m_map.roots)
            lay_out_root(root);
        return std::move(m_boxes);
    }

private:
    void lay_out_root(RootTopic const& root)
    {
        auto size = measure_node(root.node, 0);
        NodeBox box;
        box.x = root.x - size.width * 0.5f;
        box.y = root.y - size.height * 0.5f;
        box.width = size.width;
        box.height = size.height;
        m_boxes[root.node] = box;
        for (auto side : { Side::Left, Side::Right }) {
            std::vector<NodeId> firsts;
            for (auto child : m_map.node(root.node).children) {
                if (m_map.node(child).side == side)
                    firsts.push_back(child);
            }
            for (auto first : firsts)
                walk_subtree(first);
            float distance = stack_children(firsts, 0, 1, ROOT_CHILD_DISTANCE);
            release_stack(0);
            for (auto first : firsts)
                place_side(first, box.rect(), side, distance, m_map.node(first).color);
        }
    }

    Size measure_node(NodeId id, std::uint32_t depth)
    {
        auto const& node = m_map.node(id);
        auto size = measure(m_cache, m_measurer,
            { .id = id, .depth = depth, .text = node.text, .bold = node.bold, .has_note = node.note.has_value(), .boxed = m_boxed });
        m_sizes[id] = size;
        return size;
    }

    // Depth first from a first-level child: measure on the way in, build the
    // contour on the way out, so its contour ends on the stack.
    void walk_subtree(NodeId first)
    {
        struct Frame {
            NodeId id;
            std::uint32_t depth;
            std::size_t base;
            std::size_t next_child;
        };
        std::vector<Frame> frames;
        measure_node(first, 1);
        frames.push_back({ first, 1, m_stack.size(), 0 });
        while (!frames.empty()) {
            auto& top = frames.back();
            auto const& children = m_map.node(top.id).children;
            if (top.next_child < children.size()) {
                NodeId child = children[top.next_child++];
                std::uint32_t depth = top.depth + 1;
                measure_node(child, depth);
                frames.push_back({ child, depth, m_stack.size(), 0 });
                continue;
            }
            subtree_contour(top.id, top.depth, top.base);
            frames.pop_back();
        }
    }

    void subtree_contour(NodeId n, std::uint32_t depth, std::size_t base)
    {
        auto const& children = m_map.node(n).children;
        float g = stack_children(children, base, depth + 1, CHILD_DISTANCE);
        m_child_distances[n] = g;
        auto [w, h] = m_sizes[n];
        Contour contour = take_buffer();
        contour.push_back({ 0, w, -h * 0.5f, h * 0.5f });
        for (std::size_t i = 0; i < children.size(); ++i) {
            float dx = w + g;
            float dy = m_offsets[children[i]];
            auto const& child = m_stack[base + i];
            for (std::size_t k = 0; k < child.size(); ++k) {
                auto r = child[k];
                merge_row(contour, k + 1, { r.x0 + dx, r.x1 + dx, r.y0 + dy, r.y1 + dy });
            }
        }
        release_stack(base);
        m_stack.push_back(std::move(contour));
    }

    // Packs the contours m_stack[base + i] of the children top to bottom, centres
    // the block on the parent and gives the parent-to-children distance.
    float stack_children(std::span<NodeId const> children, std::size_t base, std::uint32_t depth, float base_distance)
    {
        if (children.empty())
            return base_distance;
        float gap = depth < 2 ? 18 : 10;
        float cap = depth < 2 ? 240 : 64;
        m_accumulated.clear();
        for (std::size_t i = 0; i < children.size(); ++i) {
            auto const& q = m_stack[base + i];
            float e = 0;
            if (i > 0) {
                e = m_accumulated[0].y1 + gap - q[0].y0;
                for (auto const& p : m_accumulated) {
                    for (auto const& r : q) {
                        if (!(p.x1 > r.x0))
                            break;
                        if (r.x1 > p.x0)
                            e = std::max(e, p.y1 + LEVEL_CLEARANCE - r.y0);
                    }
                }
            }
            m_offsets[children[i]] = e;
            for (std::size_t k = 0; k < q.size(); ++k)
                merge_row(m_accumulated, k, { q[k].x0, q[k].x1, q[k].y0 + e, q[k].y1 + e });
        }
        float span = m_offsets[children.back()];
        for (auto child : children)
            m_offsets[child] -= span * 0.5f;
        return base_distance + std::min(cap, std::max(0.0f, (span - SPAN_FREE) * SPAN_GROWTH));
    }

    void place_side(NodeId first, Rect root, Side side, float distance, std::optional<std::uint16_t> color)
    {
        struct Entry {
            Rect parent;
            NodeId id;
            float distance;
            std::uint32_t depth;
        };
        std::vector<Entry> entries { { root, first, distance, 1 } };
        while (!entries.empty()) {
            auto [parent, id, g, depth] = entries.back();
            entries.pop_back();
            auto [w, h] = m_sizes[id];
            float x = side == Side::Right ? parent.right() + g : parent.x - g - w;
            float y = parent.y + parent.height * 0.5f + m_offsets[id] - h * 0.5f;
            auto const& node = m_map.node(id);
            m_boxes[id] = NodeBox { color, node.parent, x, y, w, h, depth, side };
            for (auto child : node.children)
                entries.push_back({ { x, y, w, h }, child, m_child_distances[id], depth + 1 });
        }
    }

    Contour take_buffer()
    {
        if (m_pool.empty())
            return {};
        Contour buffer = std::move(m_pool.back());
        m_pool.pop_back();
        buffer.clear();
        return buffer;
    }

    void release_stack(std::size_t base)
    {
        for (std::size_t i = base; i < m_stack.size(); ++i)
            m_pool.push_back(std::move(m_stack[i]));
        m_stack.resize(base);
    }

    Map const& m_map;
    MeasureCache& m_cache;
    Measurer& m_measurer;
    bool m_boxed;
    std::vector<Size> m_sizes;
    std::vector<float> m_offsets; // of each centre from its parent's centre
    std::vector<float> m_child_distances;
    std::vector<std::optional<NodeBox>> m_boxes;
    std::vector<Contour> m_stack;
    std::vector<Contour> m_pool;
    Contour m_accumulated;
};

std::atomic<std::uint64_t> generation_counter { 1 };

}

std::uint64_t next_generation() { return generation_counter.fetch_add(1, std::memory_order_relaxed); }

Rect bounds(NodeBoxes const& boxes)
{
    std::optional<Rect> total;
    for (auto const& box : boxes.boxes) {
        if (!box)
            continue;
        if (!total) {
            total = box->rect();
            continue;
        }
        float x0 = std::min(total->x, box->x);
        float y0 = std::min(total->y, box->y);
        float x1 = std::max(total->right(), box->x + box->width);
        float y1 = std::max(total->bottom(), box->y + box->height);
        total = Rect { x0, y0, x1 - x0, y1 - y0 };
    }
    return total.value_or(Rect {});
}

NodeBoxes lay_out_for_export(Map const& map, MeasureCache& cache, NodeShape shape, Measurer& measurer)
{
    auto boxes = Placement(map, cache, measurer, shape).run();
    return { std::move(boxes), next_generation() };
}

}
