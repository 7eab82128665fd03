#pragma once

#include "app/base/message.hpp"
#include "app/base/pane_address.hpp"
#include "platform/save_answer.hpp"

#include <cstdint>

namespace app::msg {

// The answer to the save-changes question for a note whose tab closes.
struct CloseNoteAnswered {
    static constexpr MessageKind KIND = MessageKind::CloseNoteAnswered;

    platform::dialog::SaveAnswer answer { platform::dialog::SaveAnswer::Cancel };
    PaneAddress address {};
    // The note the question was about; the answer counts only while the pane holds it.
    std::uint64_t document { 0 };
};

}
