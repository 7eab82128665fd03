/*
 * Ties the link graph to the panes of the app. A pane owns its graph through its view, and
 * whatever needs the graph looks it up by pane address, so a closed pane or another view simply
 * ends the matter. Simulation steps make a round trip: `tick_graphs` starts a job, `run_steps`
 * runs it in a task, and `msg::GraphStepped` brings the result back to `handle`, which may start
 * the next job. Canvas events travel as pane messages to `route_graph_pane_message`.
 */
#include "app/graph/pane.hpp"

#include "app/state/app.hpp"
#include "app/state/handlers.hpp"
#include "app/graph/web/canvas.hpp"
#include "app/graph/web/collect.hpp"
#include "app/graph/web/route.hpp"
#include "app/graph/web/steps.hpp"
#include "app/base/msg/graph_stepped.hpp"
#include "app/base/msg/pane.hpp"
#include "kit/widget/container.hpp"
#include "kit/widget/text.hpp"
#include "mindmap/editor/message.hpp"
#include "theme/theme.hpp"

namespace app::graph {

namespace {

using graph::web::Graph;
using graph::web::GraphEvent;

// The graph a pane shows, if any; it is the pane's own, as its view is.
Graph* graph_of(Pane const* pane)
{
    if (!pane || !pane->view || pane->view->kind != PaneView::Kind::Graph)
        return nullptr;
    // The shared pointer does not pass constness on, so even a const pane yields a graph that can
    // be changed. The result is null when the view holds no graph yet.
    return pane->view->graph.get();
}

// The link names of a file as its latest todo scan found them.
graph::web::LinkTargets link_targets(indexes::TodoIndex const& index)
{
    // Holds the index by reference and returns a view into its scan, so the function and its spans
    // are good only while the index lives and that scan stays unchanged.
    return [&index](Path const& path) -> std::span<std::string const> {
        auto const* scan = index.scan(path);
        return scan ? std::span<std::string const>(scan->link_names) : std::span<std::string const> {};
    };
}

Task run_steps(PaneAddress address, graph::web::StepJob job)
{
    return Task::perform([address, job = std::move(job)]() mutable -> Message {
        // The result carries the job's id before anything can throw. It is replaced only when
        // `run` returns, so a failed job still reports under its own id.
        GraphSteps result { job.id };
        try {
            result = std::move(job).run();
        } catch (std::exception const&) {
            // Out of memory, say: the graph still hears that its job ended, or it would
            // wait for it and never step again.
        }
        return msg::GraphStepped { address, std::make_shared<GraphSteps const>(std::move(result)) };
    });
}

}

void refresh_graphs(App& app)
{
    if (!app.library)
        return;
    auto targets = link_targets(app.todo_index);
    for (auto& [id, window] : app.windows)
        window.for_each_pane([&](Tab&, PaneId, Pane& pane) {
            if (auto* graph = graph_of(&pane))
                graph::web::refresh_graph(*graph, app.library->notebooks, targets, *map_measurer());
        });
}

void show_graph(App& app, PaneAddress address)
{
    auto* pane = app.pane(address);
    if (!pane || !app.library)
        return;
    // The note's path comes before the map's. It is read here, before the pane's rename is
    // committed and its view replaced below.
    std::optional<Path> current = pane->note ? std::optional<Path>(pane->note->path) : pane->map.path;
    auto graph = std::make_shared<Graph>(graph::web::open_graph(app.library->notebooks, link_targets(app.todo_index), std::move(current), *map_measurer()));
    pane->map.commit_rename();
    pane->chooser.reset();
    pane->new_pane = false;
    pane->view = PaneView { PaneView::Kind::Graph, {}, std::move(graph) };
}

std::optional<Task> route_graph_pane_message(App& app, PaneAddress address, mindmap::editor::MapMessage const& message)
{
    auto* graph = graph_of(app.pane(address));
    if (!graph)
        return std::nullopt;
    if (auto const* m = std::get_if<mindmap::editor::MapMessage::Graph>(&message.value)) {
        // Opening a document needs the app, so it is taken out here; `Graph::apply` does nothing
        // with `Open`.
        if (auto const* open = std::get_if<GraphEvent::Open>(&m->event.value))
            return app.open_path(address, open->path);
    }
    if (graph::web::route_graph_message(*graph, message))
        return Task::none();
    return std::nullopt;
}

Task tick_graphs(App& app, kit::core::Instant now)
{
    std::vector<Task> steps;
    for (auto& [id, window] : app.windows) {
        window.for_each_pane([&, window = id](Tab& tab, PaneId pane_id, Pane& pane) {
            if (auto* graph = graph_of(&pane)) {
                // No job means that this graph has nothing to run in this frame. The address goes
                // along because the pane must be found again when the result arrives.
                if (auto job = graph::web::start_frame_steps(*graph, now))
                    steps.push_back(run_steps(PaneAddress { window, tab.id, pane_id }, std::move(*job)));
            }
        });
    }
    return Task::batch(std::move(steps));
}

bool graphs_animate(App const& app)
{
    bool any = false;
    for (auto const& [id, window] : app.windows) {
        window.for_each_pane([&any](Tab const&, PaneId, Pane const& pane) {
            auto const* graph = graph_of(&pane);
            any = any || (graph && graph->is_running());
        });
    }
    return any;
}

kit::Element graph_pane_view(PaneView const& view, PaneAddress address)
{
    if (!view.graph || view.graph->nodes.empty()) {
        return kit::widget::container(kit::widget::text("Notes and maps in the notebook show here, joined by their [[links]].")
                                          .size(14)
                                          .line_height(text::LineHeight::relative(1.3f))
                                          .color(theme::current_palette()[theme::ColorRole::Muted]))
            .center();
    }
    // The address is captured by value, so an event finds its pane however long after this call it
    // is published. The canvas itself only refers to the graph, which the view keeps alive.
    return graph::web::graph_canvas(*view.graph).map<GraphEvent>([address](GraphEvent event) {
        return Message(msg::Pane { address, std::make_shared<mindmap::editor::MapMessage>(mindmap::editor::MapMessage { mindmap::editor::MapMessage::Graph { std::move(event) } }) });
    });
}

}

namespace app {

Task handle(App& app, msg::GraphStepped&& m)
{
    // Looked up afresh, since the pane may have closed or changed its view while the job ran; its
    // result is then dropped.
    auto* graph = graph::graph_of(app.pane(m.address));
    if (!graph)
        return Task::none();
    if (auto job = graph::web::take_steps(*graph, *m.result))
        return graph::run_steps(m.address, std::move(*job));
    return Task::none();
}

}
