#pragma once

#include "app/message.hpp"
#include "app/split/pane_address.hpp"

#include <optional>

namespace app::msg {

// The folder chosen for the example content, none when cancelled.
struct OpenGettingStarted {
    static constexpr MessageKind KIND = MessageKind::OpenGettingStarted;

    std::optional<Path> folder {};
};

}
