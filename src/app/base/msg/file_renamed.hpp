#pragma once

#include "app/base/message.hpp"
#include "app/base/loaded.hpp"

namespace app::msg {

// A file was renamed.
struct FileRenamed {
    static constexpr MessageKind KIND = MessageKind::FileRenamed;

    FileResult<PathPair> result;
    // A folder was renamed, not a file.
    bool folder { false };
};

}
