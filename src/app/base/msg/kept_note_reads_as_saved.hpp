#pragma once

#include "app/base/message.hpp"

#include <cstdint>

namespace app::msg {

// A note kept after it left its pane reads back as its file at the revision it was
// weighed at: it holds no unsaved work.
struct KeptNoteReadsAsSaved {
    static constexpr MessageKind KIND = MessageKind::KeptNoteReadsAsSaved;

    std::uint64_t document { 0 };
    std::uint64_t revision { 0 };
};

}
