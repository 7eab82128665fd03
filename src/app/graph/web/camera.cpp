/*
 * Keeps the camera of a graph, applies user events to it and paces its simulation. While
 * `fit_pending` is set the camera follows the nodes: each finished frame and each resize fits it
 * again, until a pan, zoom or node drag takes over from the fitted position. Canvas points are
 * offsets from the canvas centre, and a graph point is such an offset divided by the scale plus
 * the camera centre. Changes to what is seen clear the drawing cache.
 */
#include "app/graph/web/graph.hpp"

#include "base/overloaded.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>

namespace app::graph::web {

namespace {

constexpr float FIT_MARGIN = 48;
constexpr float HIT_SLOP = 4;
constexpr float FRAME_SECONDS = 1.0f / 60;
constexpr int STEPS_PER_TICK = 4;
constexpr int STEPS_AFTER_PAUSE = 1000;

}

std::uint64_t DrawStamp::next()
{
    // One counter serves all graphs and threads, so no two calls get the same stamp. The first one
    // handed out is 1.
    static std::atomic<std::uint64_t> counter { 0 };
    return ++counter;
}

std::optional<Camera> Graph::fitted_camera(Vec2 canvas) const
{
    if (canvas.x <= 0 || nodes.empty())
        return std::nullopt;
    // Inverted infinite bounds let the first node set all four sides; the check for an empty graph
    // above keeps them from reaching the result.
    Vec2 low { std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity() };
    Vec2 high = low * -1;
    for (auto const& node : nodes) {
        Vec2 const a = node.position - node.size / 2;
        Vec2 const b = node.position + node.size / 2;
        low = { std::min(low.x, a.x), std::min(low.y, a.y) };
        high = { std::max(high.x, b.x), std::max(high.y, b.y) };
    }
    Vec2 const extent = high - low;
    float const room_x = std::max(canvas.x - 2 * FIT_MARGIN, 1.0f);
    float const room_y = std::max(canvas.y - 2 * FIT_MARGIN, 1.0f);
    // The tighter axis decides. A canvas of 896 by 696 leaves 800 by 600 inside the margins; nodes
    // spanning 1600 by 600 give min(0.5, 1) = 0.5.
    float const fit = std::min(room_x / extent.x, room_y / extent.y);
    // Fitting never magnifies.
    return Camera { low + extent / 2, std::clamp(fit, MIN_SCALE, 1.0f) };
}

Camera Graph::effective_camera(Vec2 canvas) const
{
    // Computes the fit for the given canvas without storing it, so drawing and hit testing can
    // agree before `fit_view` has run for that size.
    if (fit_pending) {
        if (auto fitted = fitted_camera(canvas))
            return *fitted;
    }
    return { center, scale };
}

void Graph::fit_view()
{
    // Leaves `fit_pending` as it is, so later frames keep fitting. Without a usable viewport or
    // nodes the stored camera stays.
    if (auto fitted = fitted_camera(viewport)) {
        center = fitted->center;
        scale = fitted->scale;
    }
}

void Graph::start_fit()
{
    fit_pending = true;
    fit_view();
    cache.clear();
}

void Graph::apply(GraphEvent const& event)
{
    using E = GraphEvent;
    // The first move after a fit starts from the fitted camera the user saw, not from
    // the stored one, so that a settled graph does not jump.
    auto take_over_fit = [&] {
        if (fit_pending)
            fit_view();
        fit_pending = false;
    };
    std::visit(base::Overloaded {
                   // Events about a node that a refresh took away are dropped.
                   [&](E::Hover const& e) { hover = e.node && *e.node < nodes.size() ? e.node : std::nullopt; },
                   [&](E::Pan const& e) {
                       take_over_fit();
                       // Subtracted so that the content moves with the pointer. At scale 0.5 a
                       // move of 10 pixels is 20 graph units.
                       center -= e.delta / scale;
                   },
                   [&](E::Zoom const& e) {
                       take_over_fit();
                       float const old = scale;
                       scale = std::clamp(old * e.factor, MIN_SCALE, MAX_SCALE);
                       // Keeps the graph point under the anchor in place. With centre 0, anchor
                       // 100 and a scale going from 1 to 0.5, the centre becomes -100, and -100 +
                       // 100 / 0.5 is still 100.
                       center += e.anchor / old - e.anchor / scale;
                   },
                   [&](E::DragStart const& e) {
                       if (e.node >= nodes.size())
                           return;
                       take_over_fit();
                       drag = e.node;
                       heat = std::max(heat, DRAG_HEAT);
                       // The node stays where the user took it, whatever running
                       // steps make of it, and their result warms up again.
                       if (stepping) {
                           stepping->held.push_back(e.node);
                           stepping->warmed = true;
                       }
                   },
                   [&](E::DragMove const& e) {
                       if (drag && *drag < nodes.size()) {
                           nodes[*drag].position = e.point;
                           nodes[*drag].velocity = {};
                       }
                   },
                   [&](E::DragEnd const&) { drag.reset(); },
                   [&](E::Open const&) {},
                   [&](E::Resized const& e) {
                       viewport = e.size;
                       if (fit_pending)
                           fit_view();
                   },
               },
        event.value);
    cache.clear();
}

int Graph::frame_steps(kit::core::Instant now)
{
    float dt = FRAME_SECONDS;
    if (last_tick)
        dt = std::max(std::chrono::duration<float>(now - *last_tick).count(), 0.0f);
    last_tick = now;
    // Steps follow real time at 60 a second: 0.034 s gives 2, while 0.1 s would give 6 and is cut
    // to 4. A gap of more than a second gets the large count instead.
    return dt > 1 ? STEPS_AFTER_PAUSE : std::clamp(static_cast<int>(std::lround(dt * 60)), 1, STEPS_PER_TICK);
}

void Graph::end_frame()
{
    // Has to come after the steps, since the fit reads the positions they produced.
    if (fit_pending)
        fit_view();
    cache.clear();
}

void Graph::tick(kit::core::Instant now)
{
    settle(frame_steps(now));
    end_frame();
}

std::optional<NodeIndex> node_at(Graph const& graph, Vec2 point, Vec2 canvas)
{
    Camera const camera = graph.effective_camera(canvas);
    Vec2 const g = point / camera.scale + camera.center;
    // Walks backwards, so where boxes overlap the node with the higher index wins.
    for (std::size_t i = graph.nodes.size(); i-- > 0;) {
        auto const& node = graph.nodes[i];
        // The slop is added in graph units, so on screen it shrinks with the scale: 2 pixels at
        // scale 0.5.
        Vec2 const low = node.position - node.size / 2 - Vec2 { HIT_SLOP, HIT_SLOP };
        Vec2 const high = node.position + node.size / 2 + Vec2 { HIT_SLOP, HIT_SLOP };
        if (g.x >= low.x && g.y >= low.y && g.x < high.x && g.y < high.y)
            return static_cast<NodeIndex>(i);
    }
    return std::nullopt;
}

}
