#pragma once

#include "app/base/after_move.hpp"
#include "app/base/message.hpp"
#include "app/base/pane_address.hpp"

#include <optional>

namespace app::msg {

// The Save As dialog's answer for a note.
struct NoteSaveAsChosen {
    static constexpr MessageKind KIND = MessageKind::NoteSaveAsChosen;

    AfterMove after { AfterMove::Reopen };
    PaneAddress address {};
    std::optional<Path> chosen {};
    Path note_path {};
};

}
