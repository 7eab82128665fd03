/*
 * Carries a file rename's result: a pair of paths, or an error.
 */
#pragma once

#include "app/message.hpp"
#include "app/document/loaded.hpp"

namespace app::msg {

// A file was renamed.
struct FileRenamed {
    static constexpr MessageKind KIND = MessageKind::FileRenamed;

    FileResult<PathPair> result;
};

}
