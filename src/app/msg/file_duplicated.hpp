/*
 * Carries the result of duplicating a file: one path, or an error instead.
 */
#pragma once

#include "app/message.hpp"
#include "app/document/loaded.hpp"
#include "app/split/pane_address.hpp"

namespace app::msg {

// A file was duplicated.
struct FileDuplicated {
    static constexpr MessageKind KIND = MessageKind::FileDuplicated;

    FileResult<Path> result;
};

}
