#pragma once

// Steps of the simulation on a worker thread, so that the window keeps drawing while
// a large graph settles. A job carries a copy of what a step reads and moves; its
// result carries the places, velocities and heat the steps reached, which the graph
// takes on the main thread. Only one job runs per graph; the steps a frame allows
// that a job has not run yet are owed and run by the next one.

#include "app/graph/web/graph.hpp"

#include <cstdint>
#include <vector>

namespace app::graph::web {

struct Stepped {
    std::uint64_t job { 0 };
    int steps { 0 }; // how many ran
    std::vector<Vec2> positions {};
    std::vector<Vec2> velocities {};
    float heat { 0 };
};

struct StepJob {
    std::uint64_t id { 0 };
    Graph simulation; // the nodes without their paths and titles
    int steps { 0 };

    // Runs the owed steps in order, while the simulation runs, until a frame's worth
    // of time has passed after one of them: a long run shows its progress.
    Stepped run() &&;
};

// An animation frame: the job of the steps the frame allows, when the simulation runs
// and no job runs yet.
std::optional<StepJob> start_frame_steps(Graph& graph, kit::core::Instant now);
// Takes a job's result unless the nodes were replaced since it started: nodes the
// user held keep their places, a drag started meanwhile warms the result up. Gives
// the job of the steps still owed. A result without places (a job that failed) only
// ends the job.
std::optional<StepJob> take_steps(Graph& graph, Stepped const& result);

}
