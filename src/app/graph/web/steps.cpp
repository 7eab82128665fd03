/*
 * Runs the simulation in a cycle: a frame sets the owed steps, start_owed copies the graph into a
 * job and records it in graph.stepping, the job works on that copy alone, and take_steps writes
 * the result back and starts the next job if steps remain. While graph.stepping is set, a frame
 * starts nothing. Nodes are paired with results by index, so the copy keeps their order.
 */
#include "app/graph/web/steps.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>

namespace app::graph::web {

namespace {

constexpr auto SLICE = std::chrono::microseconds(16'667);

// Counts from 1, so the default id 0 of a job is not handed out.
std::uint64_t next_job()
{
    static std::atomic<std::uint64_t> counter { 0 };
    return ++counter;
}

// What a step reads and moves: the paths, titles and neighbour lists stay behind.
Graph simulation_of(Graph const& graph)
{
    Graph copy;
    copy.nodes.resize(graph.nodes.size());
    for (std::size_t i = 0; i < graph.nodes.size(); ++i) {
        auto const& node = graph.nodes[i];
        auto& into = copy.nodes[i];
        into.folder = node.folder;
        into.position = node.position;
        into.velocity = node.velocity;
        into.size = node.size;
    }
    // The step counts a node's neighbours from the edges.
    copy.edges = graph.edges;
    copy.drag = graph.drag;
    copy.heat = graph.heat;
    return copy;
}

std::optional<StepJob> start_owed(Graph& graph)
{
    if (graph.owed_steps <= 0 || !graph.is_running()) {
        graph.owed_steps = 0;
        return std::nullopt;
    }
    // The owed count stays as it is until take_steps subtracts what was run: with 5 owed and 2 run
    // in the slice, the next job gets 3.
    StepJob job { next_job(), simulation_of(graph), graph.owed_steps };
    graph.stepping = Stepping { job.id, {}, false };
    // A node dragged already stays where the user keeps moving it.
    if (graph.drag)
        graph.stepping->held.push_back(*graph.drag);
    return job;
}

}

GraphSteps StepJob::run() &&
{
    auto const start = std::chrono::steady_clock::now();
    GraphSteps out { id, 0, {}, {}, 0 };
    while (out.steps < steps && simulation.is_running()) {
        simulation.step();
        ++out.steps;
        // Checked after the step, so even a step longer than the slice makes progress.
        if (std::chrono::steady_clock::now() - start >= SLICE)
            break;
    }
    out.positions.reserve(simulation.nodes.size());
    out.velocities.reserve(simulation.nodes.size());
    for (auto const& node : simulation.nodes) {
        out.positions.push_back(node.position);
        out.velocities.push_back(node.velocity);
    }
    out.heat = simulation.heat;
    return out;
}

std::optional<StepJob> start_frame_steps(Graph& graph, kit::core::Instant now)
{
    if (graph.stepping || !graph.is_running())
        return std::nullopt;
    graph.owed_steps = graph.frame_steps(now);
    return start_owed(graph);
}

std::optional<StepJob> take_steps(Graph& graph, GraphSteps const& result)
{
    if (!graph.stepping || graph.stepping->job != result.job)
        return std::nullopt;
    // Cleared before start_owed records the next job; the held nodes are read from this copy.
    Stepping const stepping = *std::exchange(graph.stepping, std::nullopt);
    if (result.positions.size() != graph.nodes.size()) {
        // A job that could not run leaves the places as they were; the next frame
        // starts another.
        graph.owed_steps = 0;
        return std::nullopt;
    }
    for (std::size_t i = 0; i < graph.nodes.size(); ++i) {
        if (std::find(stepping.held.begin(), stepping.held.end(), i) != stepping.held.end())
            continue;
        graph.nodes[i].position = result.positions[i];
        graph.nodes[i].velocity = result.velocities[i];
    }
    // The result's heat was worked out from the copy, so alone it would undo a warming made since.
    graph.heat = stepping.warmed ? std::max(result.heat, DRAG_HEAT) : result.heat;
    graph.owed_steps -= result.steps;
    graph.end_frame();
    return start_owed(graph);
}

}
