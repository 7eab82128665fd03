/*
 * Applies zoom commands, wheel zooms and canvas events to one graph, and returns whether the
 * message was taken. On false the graph is untouched.
 */
#include "app/graph/web/route.hpp"

#include "mindmap/editor/message.hpp"

namespace app::graph::web {

namespace {

constexpr float ZOOM_IN = 1.2f;
// The inverse of `ZOOM_IN`, so one step in and one out cancel.
constexpr float ZOOM_OUT = 0.8333333f;

// The graph takes the zoom commands only.
bool run_command(Graph& graph, ::command::Command command)
{
    using K = ::command::Kind;
    if (command.kind == K::ZoomIn)
        graph.apply({ GraphEvent::Zoom { {}, ZOOM_IN } });
    else if (command.kind == K::ZoomOut)
        graph.apply({ GraphEvent::Zoom { {}, ZOOM_OUT } });
    else if (command.kind == K::ActualSize) {
        // A pending fit would override the stored scale. The fields are set directly here, so the
        // stamp must be renewed by hand.
        graph.fit_pending = false;
        graph.scale = 1;
        graph.cache.clear();
    } else if (command.kind == K::FitView)
        graph.start_fit();
    else
        return false;
    return true;
}

}

bool route_graph_message(Graph& graph, mindmap::editor::MapMessage const& message)
{
    using M = mindmap::editor::MapMessage;
    if (auto const* m = std::get_if<M::Command>(&message.value))
        return run_command(graph, m->command);
    if (auto const* m = std::get_if<M::WheelZoom>(&message.value)) {
        // The point is in the canvas, which fills the pane.
        graph.apply({ GraphEvent::Zoom { Vec2 { m->x, m->y } - graph.viewport / 2, 1 + m->delta } });
        return true;
    }
    if (auto const* m = std::get_if<M::Graph>(&message.value)) {
        graph.apply(m->event);
        return true;
    }
    return false;
}

}
