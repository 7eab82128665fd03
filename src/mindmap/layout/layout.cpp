#include "mindmap/layout/layout.hpp"

#include <algorithm>
#include <atomic>
#include <limits>
#include <string_view>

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

constexpr std::uint32_t NO_PARENT = std::numeric_limits<std::uint32_t>::max();

// One level of a subtree's outline, in coordinates local to its top node.
struct Row {
    float x0, x1, y0, y1;
};

// Merges `count` rows, moved by (dx, dy), into `into` from row `level` on:
// each into the row at its level, the rows beyond the end appended.
void merge_rows(std::vector<Row>& into, std::size_t level, Row const* rows, std::size_t count, float dx, float dy)
{
    std::size_t shared = std::min(count, into.size() - level);
    for (std::size_t k = 0; k < shared; ++k) {
        auto& r = into[level + k];
        r.x0 = std::min(r.x0, rows[k].x0 + dx);
        r.x1 = std::max(r.x1, rows[k].x1 + dx);
        r.y0 = std::min(r.y0, rows[k].y0 + dy);
        r.y1 = std::max(r.y1, rows[k].y1 + dy);
    }
    for (std::size_t k = shared; k < count; ++k)
        into.push_back({ rows[k].x0 + dx, rows[k].x1 + dx, rows[k].y0 + dy, rows[k].y1 + dy });
}

// A node of one side of a root, in depth-first order, with what the layout
// needs of its slot: the slot is read once, and the later passes run over this
// list in order instead of hopping through the arena.
struct Visit {
    NodeId id;
    std::uint32_t parent; // its position in the list; NO_PARENT for a first-level node
    std::uint32_t depth;
    std::uint32_t children;
    std::string_view text;
    std::optional<std::uint16_t> color;
    bool bold;
    bool has_note;
};

// A subtree's contour on the contour stack: `count` rows of `rows` from `start`.
struct StackedContour {
    std::size_t start;
    std::size_t count;
    std::uint32_t position; // of its top node in the visit list
};

// The working data of a run, indexed by position in the visit list. It is kept
// from run to run, so that a relayout allocates nothing but its boxes.
struct Working {
    struct Pending {
        NodeId id;
        std::uint32_t parent;
        std::uint32_t depth;
    };

    std::vector<Visit> visits;
    std::vector<Pending> pending; // the depth-first walk's own stack
    std::vector<Size> sizes;
    std::vector<float> offsets; // of each centre from its parent's centre
    std::vector<float> child_distances;
    std::vector<Rect> rects;
    std::vector<Row> rows; // of every contour on the stack, the bottom one first
    std::vector<StackedContour> stack;
    std::vector<Row> accumulated;
    std::vector<Row> built;
};

class Placement {
public:
    Placement(Map const& map, MeasureCache& cache, Measurer& measurer, NodeShape shape, Working& work)
        : m_map(map)
        , m_cache(cache)
        , m_measurer(measurer)
        , m_boxed(shape != NodeShape::Underline)
        , m_work(work)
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
        auto const& node = m_map.node(root.node);
        auto size = measure_node({ root.node, NO_PARENT, 0, 0, node.text, node.color, node.bold, node.note.has_value() });
        NodeBox box;
        box.x = root.x - size.width * 0.5f;
        box.y = root.y - size.height * 0.5f;
        box.width = size.width;
        box.height = size.height;
        m_boxes[root.node] = box;
        for (auto side : { Side::Left, Side::Right }) {
            collect_side(node.children, side);
            measure_side();
            // Children before parents: each subtree's contour replaces its
            // children's on the stack, until the first-level ones are left.
            for (std::size_t position = m_work.visits.size(); position-- > 0;)
                subtree_contour(std::uint32_t(position));
            float distance = stack_children(m_work.stack.size(), 1, ROOT_CHILD_DISTANCE);
            m_work.rows.clear();
            m_work.stack.clear();
            place_side(root.node, box.rect(), side, distance);
        }
    }

    // The root's first-level children of the side and everything below them,
    // depth first with children in order.
    void collect_side(std::vector<NodeId> const& firsts, Side side)
    {
        auto& visits = m_work.visits;
        auto& pending = m_work.pending;
        visits.clear();
        for (auto first = firsts.rbegin(); first != firsts.rend(); ++first) {
            if (m_map.node(*first).side == side)
                pending.push_back({ *first, NO_PARENT, 1 });
        }
        while (!pending.empty()) {
            auto [id, parent, depth] = pending.back();
            pending.pop_back();
            auto const& node = m_map.node(id);
            auto position = std::uint32_t(visits.size());
            visits.push_back({ id, parent, depth, std::uint32_t(node.children.size()), node.text, node.color, node.bold, node.note.has_value() });
            for (auto child = node.children.rbegin(); child != node.children.rend(); ++child)
                pending.push_back({ *child, position, depth + 1 });
        }
        m_work.sizes.resize(visits.size());
        m_work.offsets.resize(visits.size());
        m_work.child_distances.resize(visits.size());
        m_work.rects.resize(visits.size());
    }

    void measure_side()
    {
        // Comparing each node's text with the cached copy misses the cache twice
        // on a large map: both are fetched ahead, the entry first, then its text.
        constexpr std::size_t AHEAD = 32;
        auto const& visits = m_work.visits;
        for (std::size_t i = 0; i < visits.size(); ++i) {
            if (i + AHEAD < visits.size()) {
                __builtin_prefetch(visits[i + AHEAD].text.data());
                m_cache.prefetch(visits[i + AHEAD].id);
            }
            if (i + AHEAD / 2 < visits.size())
                m_cache.prefetch_text(visits[i + AHEAD / 2].id);
            m_work.sizes[i] = measure_node(visits[i]);
        }
    }

    Size measure_node(Visit const& visit)
    {
        return measure(m_cache, m_measurer,
            { .id = visit.id, .depth = visit.depth, .text = visit.text, .bold = visit.bold, .has_note = visit.has_note, .boxed = m_boxed });
    }

    // The node's children's contours are the top of the stack, its first child
    // at the very top; they make way for the node's own.
    void subtree_contour(std::uint32_t position)
    {
        auto& work = m_work;
        auto const& visit = work.visits[position];
        std::size_t children = visit.children;
        float g = stack_children(children, visit.depth + 1, CHILD_DISTANCE);
        work.child_distances[position] = g;
        auto [w, h] = work.sizes[position];
        Row own { 0, w, -h * 0.5f, h * 0.5f };
        if (children == 0) {
            work.stack.push_back({ work.rows.size(), 1, position });
            work.rows.push_back(own);
            return;
        }
        auto& contour = work.built;
        contour.assign(1, own);
        std::size_t top = work.stack.size();
        for (std::size_t i = 0; i < children; ++i) {
            auto const& child = work.stack[top - 1 - i];
            merge_rows(contour, 1, work.rows.data() + child.start, child.count, w + g, work.offsets[child.position]);
        }
        work.rows.resize(work.stack[top - children].start);
        work.stack.resize(top - children);
        work.stack.push_back({ work.rows.size(), contour.size(), position });
        work.rows.insert(work.rows.end(), contour.begin(), contour.end());
    }

    // Packs the top `count` contours of the stack (the first child's at the very
    // top) top to bottom, centres the block on the parent and gives the
    // parent-to-children distance.
    float stack_children(std::size_t count, std::uint32_t depth, float base_distance)
    {
        if (count == 0)
            return base_distance;
        auto& work = m_work;
        float gap = depth < 2 ? 18 : 10;
        float cap = depth < 2 ? 240 : 64;
        auto& accumulated = work.accumulated;
        accumulated.clear();
        std::size_t top = work.stack.size();
        for (std::size_t i = 0; i < count; ++i) {
            auto const& child = work.stack[top - 1 - i];
            Row const* q = work.rows.data() + child.start;
            float e = 0;
            if (i > 0) {
                e = accumulated[0].y1 + gap - q[0].y0;
                for (auto const& p : accumulated) {
                    for (std::size_t k = 0; k < child.count; ++k) {
                        auto const& r = q[k];
                        if (!(p.x1 > r.x0))
                            break;
                        if (r.x1 > p.x0)
                            e = std::max(e, p.y1 + LEVEL_CLEARANCE - r.y0);
                    }
                }
            }
            work.offsets[child.position] = e;
            // All children of one parent share one left edge: no move in x.
            merge_rows(accumulated, 0, q, child.count, 0, e);
        }
        float span = work.offsets[work.stack[top - count].position];
        for (std::size_t i = 0; i < count; ++i)
            work.offsets[work.stack[top - 1 - i].position] -= span * 0.5f;
        return base_distance + std::min(cap, std::max(0.0f, (span - SPAN_FREE) * SPAN_GROWTH));
    }

    // Parents come before their children in the list, so one pass in order
    // places every node of the side beside its parent.
    void place_side(NodeId root, Rect root_box, Side side, float distance)
    {
        auto& work = m_work;
        std::optional<std::uint16_t> color;
        for (std::size_t position = 0; position < work.visits.size(); ++position) {
            auto const& visit = work.visits[position];
            Rect parent = root_box;
            float g = distance;
            NodeId parent_id = root;
            if (visit.parent == NO_PARENT) {
                color = visit.color; // the branch's colour, down to its last node
            } else {
                parent = work.rects[visit.parent];
                g = work.child_distances[visit.parent];
                parent_id = work.visits[visit.parent].id;
            }
            auto [w, h] = work.sizes[position];
            float x = side == Side::Right ? parent.right() + g : parent.x - g - w;
            float y = parent.y + parent.height * 0.5f + work.offsets[position] - h * 0.5f;
            work.rects[position] = { x, y, w, h };
            m_boxes[visit.id] = NodeBox { color, parent_id, x, y, w, h, visit.depth, side };
        }
    }

    Map const& m_map;
    MeasureCache& m_cache;
    Measurer& m_measurer;
    bool m_boxed;
    Working& m_work;
    std::vector<std::optional<NodeBox>> m_boxes;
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
    // Kept for the thread's life, as large as its largest map needed.
    thread_local Working work;
    auto boxes = Placement(map, cache, measurer, shape, work).run();
    return { std::move(boxes), next_generation() };
}

}
