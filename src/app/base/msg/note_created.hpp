#pragma once

#include "app/base/message.hpp"
#include "app/base/loaded.hpp"
#include "app/base/pane_address.hpp"

namespace app::msg {

// A note was created from a title for a pane.
struct NoteCreated {
    static constexpr MessageKind KIND = MessageKind::NoteCreated;

    PaneAddress address {};
    FileResult<Path> result;
    // What the failure is told under: a journal entry's own, else a note's.
    std::string_view headline = "Could not create the note";
};

}
