#pragma once

// Steps of the simulation on a worker thread, so that the window keeps drawing while
// a large graph settles. A job carries a copy of what a step reads and moves; its
// result carries the places, velocities and heat the steps reached, which the graph
// takes on the main thread. Only one job runs per graph; the steps a frame allows
// that a job has not run yet are owed and run by the next one.

#include "app/base/msg/graph_stepped.hpp"
#include "app/graph/web/graph.hpp"

#include <cstdint>

namespace app::graph::web {

struct StepJob {
    std::uint64_t id { 0 };
    Graph simulation; // the nodes without their paths and titles
    int steps { 0 };

    // Runs the owed steps in order, while the simulation runs, until a frame's worth
    // of time has passed after one of them: a long run shows its progress.
    GraphSteps run() &&;
};

// An animation frame: the job of the steps the frame allows, when the simulation runs
// and no job runs yet.
std::optional<StepJob> start_frame_steps(Graph& graph, kit::core::Instant now);
// Takes a job's result unless the nodes were replaced since it started: nodes the
// user held keep their places, a drag started meanwhile warms the result up. Gives
// the job of the steps still owed. A result without places (a job that failed) only
// ends the job.
std::optional<StepJob> take_steps(Graph& graph, GraphSteps const& result);

}
