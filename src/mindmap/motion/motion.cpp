/*
 * Plans a glide once per new layout and then computes its frames. `targets` freezes what is on
 * screen into start points and departing boxes, `apply_shifts` can move the start points
 * afterwards, and `animate` blends both for a given time. `animate` writes its frame back into the
 * motion's `shown` and `alpha`, and `targets` reads these when another layout arrives mid-glide,
 * so boxes go on from where they stand.
 */
#include "mindmap/motion/motion.hpp"

#include <algorithm>

namespace mindmap::motion {

using mindmap::Map;
using mindmap::Walk;

namespace {

constexpr float SHRUNK = 0.6f;

Rect lerp(Rect const& a, Rect const& b, float q)
{
    return { a.x + (b.x - a.x) * q, a.y + (b.y - a.y) * q, a.width + (b.width - a.width) * q,
        a.height + (b.height - a.height) * q };
}

Rect shrunk(Rect const& r)
{
    return { r.x + 0.5f * r.width - 0.5f * SHRUNK * r.width, r.y + 0.5f * r.height - 0.5f * SHRUNK * r.height,
        SHRUNK * r.width, SHRUNK * r.height };
}

void place(NodeBox& box, Rect const& r)
{
    box.x = r.x;
    box.y = r.y;
    box.width = r.width;
    box.height = r.height;
}

// A zero-width box of the given height at the parent's edge, its bottom on the
// parent's underline (underline shape, parent not a root) or its centre line;
// otherwise the rectangle shrunk about its centre.
Rect collapsed(Map const& map, NodeBoxes const& shown, NodeBox const& box, Rect const& rect)
{
    // The parent is looked up in the frame being built, so the caller has to place parents before
    // children; a parent not yet there makes the box shrink about its centre instead.
    auto const* parent = box.parent ? shown.find(*box.parent) : nullptr;
    if (!parent || !box.side)
        return shrunk(rect);
    // For a parent at y 100 with height 40 and a rectangle 30 high, the top is 100 + 40 - 30 = 110
    // on the underline and 100 + 20 - 30 = 90 on the centre line.
    bool underline = map.shape == map_style::NodeShape::Underline && parent->parent.has_value();
    float h = underline ? parent->height : parent->height / 2;
    float x = parent->x + (box.side == map_style::Side::Right ? parent->width : 0);
    return { x, parent->y + h - rect.height, 0, rect.height };
}

}

float ease(float p)
{
    // A late frame would overshoot without this: p = 1.5 would give 1.125.
    if (p >= 1)
        return 1;
    float rest = 1 - p;
    return 1 - rest * rest * rest;
}

float progress(Instant started, Instant now, float duration)
{
    float elapsed = now > started ? std::chrono::duration<float>(now - started).count() : 0;
    return elapsed / duration;
}

std::optional<Motion> targets(Motion const* running, NodeBoxes const& previous, NodeBoxes const& next, Map const& map,
    Instant now)
{
    NodeBoxes const& display = running ? running->shown : previous;
    auto opacity_at = [&](std::size_t i) {
        return running && i < running->alpha.size() ? running->alpha[i] : 1.0f;
    };
    Motion motion;
    motion.from.resize(map.slot_count());
    for (NodeId id = 0; id < map.slot_count(); ++id)
        if (auto const* box = display.find(id); box && map.is_live(id))
            motion.from[id] = { true, box->rect(), opacity_at(id) };
    for (NodeId id = 0; id < display.boxes.size(); ++id) {
        auto const& box = display.boxes[id];
        // A finished motion still holds its departed boxes at opacity 0; without the opacity test
        // they would depart again at the next layout.
        if (box && !map.is_live(id) && opacity_at(id) > 0)
            motion.departing.push_back({ *box, id, box->rect(), opacity_at(id) });
    }
    // A departing child collapses into its parent, which may be departing too, so `animate` must
    // have placed the parent first.
    std::stable_sort(motion.departing.begin(), motion.departing.end(),
        [](DepartingBox const& a, DepartingBox const& b) { return a.box.depth < b.box.depth; });
    // With nothing departing, one node that is new, elsewhere or still fading in is enough to need
    // a motion; the walk stops at the first.
    if (motion.departing.empty()) {
        bool changed = false;
        map.walk([&](NodeId id, std::size_t) {
            auto const* box = next.find(id);
            if (!box)
                return Walk::Into;
            auto const& start = motion.from[id];
            changed = !start.present || start.rect != box->rect() || start.opacity < 1;
            return changed ? Walk::Stop : Walk::Into;
        });
        if (!changed)
            return std::nullopt;
    }
    motion.shown = display;
    motion.started = now;
    return motion;
}

bool animate(Motion& motion, Map const& map, NodeBoxes const& next, std::optional<NodeId> renaming, Instant now)
{
    float p = progress(motion.started, now, DURATION);
    float q = ease(p);
    std::size_t count = next.boxes.size();
    // Removed nodes can have ids past the end of the new boxes, and their entries are written
    // below.
    for (auto const& d : motion.departing)
        count = std::max<std::size_t>(count, d.id + 1);
    NodeBoxes shown;
    shown.boxes.resize(count);
    std::vector<float> alpha(count, 1.0f);
    // Pre-order puts a parent's current box into `shown` before its new children grow out of it.
    map.walk([&](NodeId id, std::size_t) {
        auto const* target = next.find(id);
        if (!target)
            return Walk::Into;
        Rect goal = target->rect();
        StartPoint const* start = id < motion.from.size() && motion.from[id].present ? &motion.from[id] : nullptr;
        Rect rect;
        if (start) {
            rect = renaming == id ? goal : lerp(start->rect, goal, q);
            alpha[id] = start->opacity + (1 - start->opacity) * q;
        } else {
            rect = lerp(collapsed(map, shown, *target, goal), goal, q);
            alpha[id] = q;
        }
        NodeBox box = *target;
        place(box, rect);
        shown.boxes[id] = box;
        return Walk::Into;
    });
    // Runs after the walk because a departing box may shrink into a staying parent, whose place in
    // this frame the walk has just set.
    for (auto const& d : motion.departing) {
        NodeBox box = d.box;
        place(box, lerp(d.start, collapsed(map, shown, d.box, d.start), q));
        shown.boxes[d.id] = box;
        alpha[d.id] = d.opacity * (1 - q);
    }
    shown.generation = mindmap::layout::next_generation();
    motion.shown = std::move(shown);
    motion.alpha = std::move(alpha);
    return p < 1;
}

void apply_shifts(Motion& motion, Map const& map, std::vector<Shift> const& shifts)
{
    // Offsets add up: a node inside the subtrees of two shifted nodes moves by both.
    for (auto const& shift : shifts) {
        if (!map.is_live(shift.node))
            continue;
        std::vector<NodeId> stack { shift.node };
        while (!stack.empty()) {
            NodeId id = stack.back();
            stack.pop_back();
            if (id < motion.from.size() && motion.from[id].present) {
                motion.from[id].rect.x += shift.dx;
                motion.from[id].rect.y += shift.dy;
            }
            auto const& children = map.node(id).children;
            stack.insert(stack.end(), children.begin(), children.end());
        }
    }
}

}
