#pragma once

#include "app/base/message.hpp"
#include "app/base/loaded.hpp"
#include "app/base/pane_address.hpp"

#include <optional>

namespace app::msg {

// A note read again after its file changed.
struct NoteReread {
    static constexpr MessageKind KIND = MessageKind::NoteReread;

    PaneAddress address {};
    std::optional<LoadedNote> note {};
};

}
