#pragma once

#include <cstdint>

namespace app {

// What the pane does once its note was saved under a new name: it shows the note
// there, or it closes, as the save was asked for by closing it.
enum class AfterMove : std::uint8_t {
    Reopen,
    Close,
};

}
