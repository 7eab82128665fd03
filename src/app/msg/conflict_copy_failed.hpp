#pragma once

#include "app/message.hpp"
#include "app/split/pane_address.hpp"

#include <string>

namespace app::msg {

// The older unsaved copy of a note open twice could not be written beside the note.
struct ConflictCopyFailed {
    static constexpr MessageKind KIND = MessageKind::ConflictCopyFailed;

    Path note {};
    std::string error {};
};

}
