#pragma once

#include "app/base/message.hpp"
#include "app/base/loaded.hpp"
#include "library/rewritten.hpp"

#include <vector>

namespace app::msg {

// The links to a note were rewritten, in these files.
struct NoteLinksUpdated {
    static constexpr MessageKind KIND = MessageKind::NoteLinksUpdated;

    FileResult<std::vector<library::Rewritten>> result;
};

}
