#pragma once

#include "app/base/message.hpp"
#include "app/base/loaded.hpp"

namespace app::msg {

// A note read to open in a new window.
struct NoteLoadedForNewWindow {
    static constexpr MessageKind KIND = MessageKind::NoteLoadedForNewWindow;

    NoteResult result;
};

}
