#pragma once

#include "app/base/message.hpp"
#include "app/base/pane_address.hpp"

#include <string>

namespace app::msg {

// The older unsaved copy of a note open twice could not be written beside the note.
struct ConflictCopyFailed {
    static constexpr MessageKind KIND = MessageKind::ConflictCopyFailed;

    Path note {};
    std::string error {};
};

}
