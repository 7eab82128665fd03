#pragma once

// Drives the application headless: messages in, every message their tasks end in fed
// back until nothing is left, with the effects that reach no message counted.

#include "app/app.hpp"
#include "task_probe.hpp"

#include <deque>

namespace test {

struct Effects {
    std::size_t dialogs { 0 };
    std::size_t closes { 0 };
    std::size_t exits { 0 };
    std::vector<kit::core::WindowId> closed {};
};

inline Effects settle(app::App& app, app::Task first)
{
    Effects effects;
    std::deque<app::Message> queue;
    auto take = [&](app::Task task) {
        TaskProbe probe(std::move(task));
        effects.dialogs += probe.count<kit::core::task::MainThread>();
        effects.exits += probe.count<kit::core::task::Exit>();
        for (auto const* close : probe.all<kit::core::task::window::Close>()) {
            ++effects.closes;
            effects.closed.push_back(close->id);
        }
        for (auto& m : probe.messages())
            queue.push_back(std::move(m));
    };
    take(std::move(first));
    for (int guard = 0; !queue.empty() && guard < 1000; ++guard) {
        auto m = std::move(queue.front());
        queue.pop_front();
        take(app.update(std::move(m)));
    }
    return effects;
}

inline Effects send(app::App& app, app::Message m)
{
    return settle(app, app.update(std::move(m)));
}

}
