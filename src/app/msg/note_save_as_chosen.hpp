#pragma once

#include "app/message.hpp"
#include "app/split/pane_address.hpp"

#include <optional>

namespace app::msg {

// The Save As dialog's answer for a note.
struct NoteSaveAsChosen {
    static constexpr MessageKind KIND = MessageKind::NoteSaveAsChosen;

    bool closing { false };
    PaneAddress address {};
    std::optional<Path> chosen {};
    Path note_path {};
};

}
