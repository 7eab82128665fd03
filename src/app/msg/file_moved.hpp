/*
 * Carries a file move's result: a pair of paths, or an error.
 */
#pragma once

#include "app/message.hpp"
#include "app/document/loaded.hpp"

namespace app::msg {

// A file was moved.
struct FileMoved {
    static constexpr MessageKind KIND = MessageKind::FileMoved;

    FileResult<PathPair> result;
};

}
