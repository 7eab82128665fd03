/*
 * Carries a new note's path or error with the document id and node key that find the originating
 * node again.
 */
#pragma once

#include "app/message.hpp"
#include "app/document/loaded.hpp"
#include "app/split/pane_address.hpp"

#include <cstdint>

namespace app::msg {

// A note was created from a node.
struct NodeNoteCreated {
    static constexpr MessageKind KIND = MessageKind::NodeNoteCreated;

    PaneAddress address {};
    std::uint64_t document { 0 };
    std::uint64_t node_key { 0 };
    FileResult<Path> result;
};

}
