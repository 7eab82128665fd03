#pragma once

#include "app/base/message.hpp"
#include "app/base/later_types.hpp"

#include <cstdint>
#include <memory>

namespace app::msg {

// A note save finished.
struct NoteSaved {
    static constexpr MessageKind KIND = MessageKind::NoteSaved;

    std::uint64_t document { 0 };
    std::shared_ptr<NoteSaveOutcome> outcome {};
};

}
