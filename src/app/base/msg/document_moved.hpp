#pragma once

#include "app/base/after_move.hpp"
#include "app/base/message.hpp"
#include "app/base/loaded.hpp"
#include "app/base/pane_address.hpp"

namespace app::msg {

// A document's file was moved: (new path, old path).
struct DocumentMoved {
    static constexpr MessageKind KIND = MessageKind::DocumentMoved;

    AfterMove after { AfterMove::Reopen };
    PaneAddress address {};
    FileResult<PathPair> result;
    // The revision of the note the new file holds.
    std::uint64_t revision { 0 };
};

}
