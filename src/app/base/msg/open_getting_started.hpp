#pragma once

#include "app/base/message.hpp"
#include "app/base/pane_address.hpp"

#include <optional>

namespace app::msg {

// The folder chosen for the example content, none when cancelled.
struct OpenGettingStarted {
    static constexpr MessageKind KIND = MessageKind::OpenGettingStarted;

    std::optional<Path> folder {};
};

}
