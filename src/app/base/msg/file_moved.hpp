/*
 * Carries a move's outcome as a pair of paths, without an address.
 */
#pragma once

#include "app/base/message.hpp"
#include "app/base/loaded.hpp"

namespace app::msg {

// A file was moved.
struct FileMoved {
    static constexpr MessageKind KIND = MessageKind::FileMoved;

    FileResult<PathPair> result;
};

}
