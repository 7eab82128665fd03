#pragma once

// A question for the user in a message dialog without an owner window, as the
// platform services that run off the main thread ask it (the update checks).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

enum class Level : std::uint8_t { Information, Warning, Error };

struct Question {
    std::string caption;
    std::string text;
    Level level { Level::Information };
    // One to three labels, in order; one label "OK" is the plain message.
    std::vector<std::string> buttons;
};

// Shows the question and waits: the index of the button chosen, none when the
// dialog was closed otherwise (Escape, the close button).
using Ask = std::function<std::optional<std::size_t>(Question const&)>;

}
