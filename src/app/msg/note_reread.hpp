#pragma once

#include "app/message.hpp"
#include "app/document/loaded.hpp"
#include "app/split/pane_address.hpp"

#include <optional>

namespace app::msg {

// A note read again after its file changed.
struct NoteReread {
    static constexpr MessageKind KIND = MessageKind::NoteReread;

    PaneAddress address {};
    std::optional<LoadedNote> note {};
};

}
