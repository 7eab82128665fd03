#pragma once

#include "app/base/message.hpp"

#include <optional>
#include <string>

namespace app::msg {

// A second start with a path or a file:// link.
struct OpenRequested {
    static constexpr MessageKind KIND = MessageKind::OpenRequested;

    std::string text {};
};

}
