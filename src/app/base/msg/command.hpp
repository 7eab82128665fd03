#pragma once

#include "app/base/message.hpp"
#include "command/command.hpp"

namespace app::msg {

// Run a command for the last focused window.
struct Command {
    static constexpr MessageKind KIND = MessageKind::Command;

    ::command::Command command {};
};

}
