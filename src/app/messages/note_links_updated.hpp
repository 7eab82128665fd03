#pragma once

#include "app/message.hpp"
#include "app/document/loaded.hpp"

#include <variant>

namespace app::msg {

// The links to a note were rewritten.
struct NoteLinksUpdated {
    static constexpr MessageKind KIND = MessageKind::NoteLinksUpdated;

    FileResult<std::monostate> result;
};

}
