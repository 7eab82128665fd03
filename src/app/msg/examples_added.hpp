/*
 * Reports the outcome of writing the examples: an error, or a path that may be absent, plus the
 * folder.
 */
#pragma once

#include "app/message.hpp"
#include "app/document/loaded.hpp"
#include "app/split/pane_address.hpp"

#include <optional>

namespace app::msg {

// The example files were written.
struct ExamplesAdded {
    static constexpr MessageKind KIND = MessageKind::ExamplesAdded;

    FileResult<std::optional<Path>> result;
    Path folder {};
};

}
