/*
 * Reports a duplication by its result alone, with no window or pane named.
 */
#pragma once

#include "app/base/message.hpp"
#include "app/base/loaded.hpp"
#include "app/base/pane_address.hpp"

namespace app::msg {

// A file was duplicated.
struct FileDuplicated {
    static constexpr MessageKind KIND = MessageKind::FileDuplicated;

    FileResult<Path> result;
};

}
