/*
 * Pairs the outcome of writing the examples with a folder; a success may still carry no path.
 */
#pragma once

#include "app/base/message.hpp"
#include "app/base/loaded.hpp"
#include "app/base/pane_address.hpp"

#include <optional>

namespace app::msg {

// The example files were written.
struct ExamplesAdded {
    static constexpr MessageKind KIND = MessageKind::ExamplesAdded;

    FileResult<std::optional<Path>> result;
    Path folder {};
};

}
