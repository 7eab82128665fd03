#pragma once

#include "app/base/message.hpp"
#include "storage/write_place.hpp"

#include <cstdint>
#include <optional>

namespace app::msg {

// A background write of unsaved.json ended; it had stored the work of this fingerprint.
struct UnsavedStored {
    static constexpr MessageKind KIND = MessageKind::UnsavedStored;

    std::uint64_t fingerprint { 0 };
    // None when the work is on disk.
    std::optional<storage::FailedWrite> failure {};
};

}
