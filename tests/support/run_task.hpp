#pragma once

#include "kit/core/task.hpp"

#include <gtest/gtest.h>

#include <optional>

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
    while (auto* map = std::get_if<kit::core::task::Map>(&current->action)) {
        maps.push_back(map->map);
        current = map->inner.get();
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

}
