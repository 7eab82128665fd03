#pragma once

// The graph of links of a Graph pane: one box per map or note of the open notebooks,
// a line between two files when one links to the other, placed by a small force
// simulation, seen through a camera. The whole state of the pane is one `Graph`;
// the canvas only reads it and publishes events.

#include "graph_event/event.hpp"
#include "graph_event/vec2.hpp"
#include "kit/core/event.hpp"
#include "library/tree.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace app::graph::web {

// The graph is drawn and stepped in the words of its events.
using graph_event::GraphEvent;
using graph_event::NodeIndex;
using graph_event::Vec2;

using Path = std::filesystem::path;
using Edge = std::pair<NodeIndex, NodeIndex>; // lower index first

struct GraphNode {
    // Of the node's folder label among the graph's sorted labels; none for a file
    // directly in a notebook folder.
    std::optional<NodeIndex> folder {};
    Path path {};
    std::string title {}; // the file name without its extension
    Vec2 position {}; // centre of the box, graph units
    Vec2 velocity {};
    Vec2 size {}; // whole numbers
    library::DocumentKind kind { library::DocumentKind::Note };
};

struct Camera {
    Vec2 center {};
    float scale { 1 };
};

// Stands for the canvas's recorded geometry: every change to what is drawn takes a
// fresh stamp, and the canvas records again when the stamp it drew differs.
struct DrawStamp {
    std::uint64_t value { next() };

    void clear() { value = next(); }
    static std::uint64_t next();
};

inline constexpr float COOL_LIMIT = 0.004f;
inline constexpr float DRAG_HEAT = 0.3f;
inline constexpr float MIN_SCALE = 0.2f;
inline constexpr float MAX_SCALE = 3.0f;

// Steps running on a worker thread for a graph (see steps.hpp). What the user does to
// the nodes meanwhile wins over the steps' result.
struct Stepping {
    std::uint64_t job { 0 };
    // The nodes the user grabbed or put somewhere while the steps ran.
    std::vector<NodeIndex> held {};
    // A drag started while the steps ran.
    bool warmed { false };
};

struct Graph {
    std::optional<NodeIndex> hover {};
    std::optional<NodeIndex> drag {};
    std::vector<GraphNode> nodes {};
    std::vector<Edge> edges {}; // sorted, no repeats, a < b
    std::vector<std::vector<NodeIndex>> neighbours {}; // per node, in edge order
    // The document the pane showed when the graph was opened.
    std::optional<Path> current {};
    std::optional<kit::core::Instant> last_tick {};
    DrawStamp cache {};
    Vec2 viewport {}; // the canvas size as last reported
    Vec2 center {}; // the stored camera
    float scale { 1 };
    float heat { 1 };
    // The view follows the fitted camera until the user moves it.
    bool fit_pending { true };
    // The steps on a worker thread, while they run.
    std::optional<Stepping> stepping {};
    // Steps the animation frames allowed that no worker has run yet.
    int owed_steps { 0 };

    // The simulation runs while warm or while a node is dragged.
    bool is_running() const { return heat > COOL_LIMIT || drag.has_value(); }
    // One simulation step: the force step while running, else the overlap removal.
    void step();
    // Steps while running, at most `limit` times.
    void settle(int limit);
    // Moves overlapping boxes apart until none are closer than the margin (at most
    // 200 passes); velocities are left alone.
    void remove_overlaps();

    void apply(GraphEvent const& event);
    // The camera that shows every box in `canvas` with a margin of 48, never
    // magnifying beyond 1; none without nodes or canvas width.
    std::optional<Camera> fitted_camera(Vec2 canvas) const;
    // The camera drawing and hit testing use: the fitted one while a fit is pending.
    Camera effective_camera(Vec2 canvas) const;
    // Stores the fitted camera for the viewport.
    void fit_view();
    // The fit-view command.
    void start_fit();
    // An animation frame: steps the simulation by the time since the last one.
    void tick(kit::core::Instant now);
    // The steps an animation frame allows for the time since the last one; the frame
    // becomes the last one.
    int frame_steps(kit::core::Instant now);
    // After an animation frame's steps: a pending fit follows the nodes.
    void end_frame();
};

// The node whose box, grown by 4 on every side, holds the point (relative to the
// canvas centre) under the effective camera; the last drawn is on top.
std::optional<NodeIndex> node_at(Graph const& graph, Vec2 point, Vec2 canvas);

}
