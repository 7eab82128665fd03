/*
 * Ties the new note's file result to a pane, a document and a node key, both numbers zero until
 * set.
 */
#pragma once

#include "app/base/message.hpp"
#include "app/base/loaded.hpp"
#include "app/base/pane_address.hpp"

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
