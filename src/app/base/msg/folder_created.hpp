/*
 * Carries the outcome of creating a folder together with a window, not a pane.
 */
#pragma once

#include "app/base/message.hpp"
#include "app/base/loaded.hpp"
#include "app/base/pane_address.hpp"

namespace app::msg {

// A folder was created.
struct FolderCreated {
    static constexpr MessageKind KIND = MessageKind::FolderCreated;

    WindowId window {};
    FileResult<Path> result;
};

}
