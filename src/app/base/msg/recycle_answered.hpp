#pragma once

#include "app/base/message.hpp"
#include "app/base/pane_address.hpp"

namespace app::msg {

// The answer to the question asked before an entry whose documents have unsaved
// changes goes to the Trash.
struct RecycleAnswered {
    static constexpr MessageKind KIND = MessageKind::RecycleAnswered;

    Path path;
    bool confirmed { false };
};

}
