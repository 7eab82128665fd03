#include "mindmap/layout/layout.hpp"

#include <algorithm>
#include <atomic>
#include <limits>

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

// A node of one side of a root, in depth-first order, with what the later
// passes need of its slot: the slot is read once, and they run over this list
// in order instead of hopping through the arena.
struct Visit {
    NodeId id { 0 };
    std::uint32_t parent { NO_PARENT }; // its position in the list; NO_PARENT for a first-level node
    std::uint32_t depth { 0 };
    std::uint32_t children { 0 };
    std::optional<std::uint16_t> color;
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
    // A node as the walk by levels met it, with its size: its children follow
    // one another from `first_child` on.
    struct Leveled {
        Visit visit;
        std::uint32_t first_child { 0 };
        Size size;

        static Leveled of(NodeId id, std::uint32_t depth)
        {
            Leveled entry;
            entry.visit.id = id;
            entry.visit.depth = depth;
            return entry;
        }
    };
    struct Pending {
        std::uint32_t level; // its place in `levels`
        std::uint32_t parent;
    };

    std::vector<Leveled> levels;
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
        auto size = measure_node(root.node, 0, node);
        NodeBox box;
        box.x = root.x - size.width * 0.5f;
        box.y = root.y - size.height * 0.5f;
        box.width = size.width;
        box.height = size.height;
        m_boxes[root.node] = box;
        for (auto side : { Side::Left, Side::Right }) {
            collect_side(node.children, side);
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
    // depth first with children in order, each measured. On a large map every
    // slot, stamp, child list and measure check read here is a cache miss. The
    // slots are read level by level, where the next ones are known ahead, so that
    // each is asked for before it is needed and the misses overlap, which a
    // depth-first walk, whose next slot comes from the last one read, cannot do.
    // The depth-first list is then made from the levels, in memory of its own.
    void collect_side(std::vector<NodeId> const& firsts, Side side)
    {
        // The slot and its check are asked for this many nodes ahead, and the
        // child list the slot points to half as many.
        constexpr std::size_t AHEAD = 16;
        auto& levels = m_work.levels;
        levels.clear();
        for (auto first : firsts) {
            if (m_map.node(first).side == side)
                levels.push_back(Working::Leveled::of(first, 1));
        }
        std::size_t const firsts_of_side = levels.size();
        for (std::size_t i = 0; i < levels.size(); ++i) {
            if (i + AHEAD < levels.size()) {
                m_map.prefetch(levels[i + AHEAD].visit.id);
                m_cache.prefetch(levels[i + AHEAD].visit.id);
            }
            if (i + AHEAD / 2 < levels.size())
                __builtin_prefetch(m_map.node(levels[i + AHEAD / 2].visit.id).children.data());
            auto const& node = m_map.node(levels[i].visit.id);
            auto& visit = levels[i].visit;
            visit.children = std::uint32_t(node.children.size());
            visit.color = node.color;
            levels[i].size = measure_node(visit.id, visit.depth, node);
            levels[i].first_child = std::uint32_t(levels.size());
            std::uint32_t const depth = visit.depth + 1;
            for (auto child : node.children)
                levels.push_back(Working::Leveled::of(child, depth));
        }

        auto& visits = m_work.visits;
        auto& sizes = m_work.sizes;
        auto& pending = m_work.pending;
        visits.clear();
        sizes.clear();
        for (std::size_t i = firsts_of_side; i-- > 0;)
            pending.push_back({ std::uint32_t(i), NO_PARENT });
        while (!pending.empty()) {
            auto [level, parent] = pending.back();
            pending.pop_back();
            auto const& entry = levels[level];
            auto position = std::uint32_t(visits.size());
            visits.push_back(entry.visit);
            visits.back().parent = parent;
            sizes.push_back(entry.size);
            for (std::uint32_t child = entry.first_child + entry.visit.children; child-- > entry.first_child;)
                pending.push_back({ child, position });
        }
        m_work.offsets.resize(visits.size());
        m_work.child_distances.resize(visits.size());
        m_work.rects.resize(visits.size());
    }

    Size measure_node(NodeId id, std::uint32_t depth, Node const& node)
    {
        return measure(m_cache, m_measurer,
            { .id = id,
                .depth = depth,
                .text = node.text,
                .bold = node.bold,
                .has_note = node.note.has_value(),
                .boxed = m_boxed,
                .stamp = m_map.stamp(id) });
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
        // The boxes are written by id, a cache miss each on a large map: asked for ahead.
        constexpr std::size_t AHEAD = 16;
        auto& work = m_work;
        std::optional<std::uint16_t> color;
        for (std::size_t position = 0; position < work.visits.size(); ++position) {
            if (position + AHEAD < work.visits.size())
                __builtin_prefetch(&m_boxes[work.visits[position + AHEAD].id], 1);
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
