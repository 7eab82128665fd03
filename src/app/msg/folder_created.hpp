/*
 * Pairs a window id with the result of creating a folder: its path, or an error.
 */
#pragma once

#include "app/message.hpp"
#include "app/document/loaded.hpp"
#include "app/split/pane_address.hpp"

namespace app::msg {

// A folder was created.
struct FolderCreated {
    static constexpr MessageKind KIND = MessageKind::FolderCreated;

    WindowId window {};
    FileResult<Path> result;
};

}
