#pragma once

#include "app/base/message.hpp"
#include "app/base/pane_address.hpp"
#include "platform/save_answer.hpp"

#include <cstdint>

namespace app::msg {

// The answer to the save-changes question for a map whose tab closes.
struct CloseMapAnswered {
    static constexpr MessageKind KIND = MessageKind::CloseMapAnswered;

    platform::dialog::SaveAnswer answer { platform::dialog::SaveAnswer::Cancel };
    PaneAddress address {};
    // The map the question was about; the answer counts only while the pane holds it.
    std::uint64_t document { 0 };
};

}
