#pragma once

#include "kit/core/task.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <vector>

namespace test {

// Runs a task made of one blocking job (and the maps over its answer) on the calling
// thread, the way the runtime would, and gives its message. With `as_incomplete` the
// job is dropped unrun and the answer is what the task gives for that.
template<typename M>
std::optional<M> run_blocking(kit::core::Task<M> task, bool as_incomplete = false)
{
    auto node = std::move(task).node();
    std::vector<kit::core::MessageMap> maps;
    kit::core::task::Node* current = &node;
    for (;;) {
        if (auto* background = std::get_if<kit::core::task::Background>(&current->action)) {
            current = background->inner.get();
        } else if (auto* map = std::get_if<kit::core::task::Map>(&current->action)) {
            maps.push_back(map->map);
            current = map->inner.get();
        } else {
            break;
        }
    }
    auto* blocking = std::get_if<kit::core::task::Blocking>(&current->action);
    if (!blocking) {
        ADD_FAILURE() << "not a blocking task";
        return std::nullopt;
    }
    std::optional<kit::core::AnyMessage> message = as_incomplete ? blocking->if_incomplete : blocking->job();
    if (!message)
        return std::nullopt;
    for (auto it = maps.rbegin(); it != maps.rend(); ++it)
        message = (*it)(std::move(*message));
    return kit::core::take_message<M>(std::move(*message));
}

// A message of a task and when it arrives, in time since the task started.
template<typename M>
struct Timed {
    std::chrono::nanoseconds at;
    M message;
};

namespace detail {

// Plays the sleeps, messages, chains, batches, maps and follow-ups of a task on a clock of its
// own that jumps from deadline to deadline; gives when the task ends.
inline std::chrono::nanoseconds play(kit::core::task::Node& node, std::chrono::nanoseconds start,
    std::vector<std::pair<std::chrono::nanoseconds, kit::core::AnyMessage>>& out)
{
    namespace task = kit::core::task;
    if (std::holds_alternative<task::None>(node.action))
        return start;
    if (auto* done = std::get_if<task::Done>(&node.action)) {
        out.emplace_back(start, std::move(done->message));
        return start;
    }
    if (auto* sleep = std::get_if<task::Sleep>(&node.action))
        return start + sleep->duration;
    if (auto* chain = std::get_if<task::Chain>(&node.action))
        return play(*chain->second, play(*chain->first, start, out), out);
    if (auto* batch = std::get_if<task::Batch>(&node.action)) {
        auto end = start;
        for (auto& t : batch->tasks)
            end = std::max(end, play(t, start, out));
        return end;
    }
    if (auto* background = std::get_if<task::Background>(&node.action))
        return play(*background->inner, start, out);
    if (auto* map = std::get_if<task::Map>(&node.action)) {
        std::vector<std::pair<std::chrono::nanoseconds, kit::core::AnyMessage>> inner;
        auto const end = play(*map->inner, start, inner);
        for (auto& [at, m] : inner)
            out.emplace_back(at, map->map(std::move(m)));
        return end;
    }
    if (auto* then = std::get_if<task::Then>(&node.action)) {
        std::vector<std::pair<std::chrono::nanoseconds, kit::core::AnyMessage>> inner;
        auto end = play(*then->first, start, inner);
        for (auto& [at, m] : inner) {
            auto next = then->next(std::move(m));
            end = std::max(end, play(next, at, out));
        }
        return end;
    }
    ADD_FAILURE() << "a task with more than timers and messages";
    return start;
}

}

// Runs tasks of timers and messages, each started at its own instant, on a fake
// clock: every message with the instant it arrives, in the order of those instants.
template<typename M>
std::vector<Timed<M>> run_timed(std::vector<std::pair<std::chrono::nanoseconds, kit::core::Task<M>>> started)
{
    std::vector<std::pair<std::chrono::nanoseconds, kit::core::AnyMessage>> raw;
    for (auto& [start, task] : started) {
        auto node = std::move(task).node();
        detail::play(node, start, raw);
    }
    std::stable_sort(raw.begin(), raw.end(), [](auto const& a, auto const& b) { return a.first < b.first; });
    std::vector<Timed<M>> out;
    for (auto& [at, m] : raw)
        out.push_back({ at, kit::core::take_message<M>(std::move(m)) });
    return out;
}

}
