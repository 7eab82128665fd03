#pragma once

#include "app/base/message.hpp"
#include "app/base/pane_address.hpp"

#include <cstdint>

namespace app::msg {

// The answer to the save-changes question for a note whose tab closes.
struct CloseNoteAnswered {
    static constexpr MessageKind KIND = MessageKind::CloseNoteAnswered;

    std::uint8_t answer { 2 };
    PaneAddress address {};
    // The note the question was about; the answer counts only while the pane holds it.
    std::uint64_t document { 0 };
};

}
