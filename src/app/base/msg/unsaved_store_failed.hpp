#pragma once

#include "app/base/message.hpp"

#include <cstdint>

namespace app::msg {

// A background write of unsaved.json failed; it had stored the work of this fingerprint.
struct UnsavedStoreFailed {
    static constexpr MessageKind KIND = MessageKind::UnsavedStoreFailed;

    std::uint64_t fingerprint { 0 };
};

}
