#pragma once

#include "app/base/message.hpp"
#include "note/doc/editable.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace app {

// What a note save ends in: the revision it was started from, and what was written
// or why nothing was.
struct NoteSaveOutcome {
    std::uint64_t revision { 0 };
    std::shared_ptr<note::doc::SavedNote const> saved {};
    std::optional<std::string> error {};
};

}

namespace app::msg {

// A note save finished.
struct NoteSaved {
    static constexpr MessageKind KIND = MessageKind::NoteSaved;

    std::uint64_t document { 0 };
    std::shared_ptr<NoteSaveOutcome> outcome {};
};

}
