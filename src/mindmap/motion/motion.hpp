#pragma once

// Nodes glide to a new layout instead of jumping: staying nodes move from where
// they were shown, new ones grow out of their parent's edge and fade in, removed
// ones shrink back into it and fade out, all over 0.22 s with an ease-out cubic.

#include "mindmap/layout/layout.hpp"
#include "mindmap/mindmap.hpp"

#include <chrono>
#include <optional>
#include <vector>

namespace mindmap::motion {

using Instant = std::chrono::steady_clock::time_point;
using mindmap::NodeId;
using mindmap::layout::NodeBox;
using mindmap::layout::NodeBoxes;
using mindmap::layout::Rect;

inline constexpr float DURATION = 0.22f;

// Where a node of the arena started: present when it was shown.
struct StartPoint {
    bool present { false };
    Rect rect {};
    float opacity { 1 };
    bool operator==(StartPoint const&) const = default;
};

struct DepartingBox {
    NodeBox box; // as last shown
    NodeId id { 0 };
    Rect start {};
    float opacity { 1 };
    bool operator==(DepartingBox const&) const = default;
};

struct Motion {
    std::vector<StartPoint> from; // one per arena slot
    std::vector<DepartingBox> departing; // shallowest first
    NodeBoxes shown;
    std::vector<float> alpha; // per entry of `shown`; a missing entry is opaque
    Instant started {};
};

// A dropped node with the offset the drag moved it by: its subtree starts its
// motion where it was let go rather than where it was before the drag.
struct Shift {
    NodeId node { 0 };
    float dx { 0 };
    float dy { 0 };
};

// Layouts of maps with more arena slots than this jump instead of gliding.
inline constexpr std::size_t MAX_SLOTS = 2000;

// 1 − (1 − p)³ below 1, then 1.
float ease(float progress);
// Elapsed seconds over the duration; a start after `now` counts as no time.
float progress(Instant started, Instant now, float duration);

// The motion from what is shown (the running motion, else the previous boxes)
// to the new boxes; none when nothing would move.
std::optional<Motion> targets(Motion const* running, NodeBoxes const& previous, NodeBoxes const& next,
    mindmap::Map const&, Instant now);
// Computes the frame at `now` into `shown` and `alpha`; gives whether the motion
// still runs. The node being renamed takes its new box at once.
bool animate(Motion&, mindmap::Map const&, NodeBoxes const& next, std::optional<NodeId> renaming, Instant now);
// Moves the start points of each shifted subtree by its offset, in list order.
void apply_shifts(Motion&, mindmap::Map const&, std::vector<Shift> const&);

}
