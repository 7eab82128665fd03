#pragma once

#include "app/message.hpp"

#include <optional>
#include <string>

namespace app::msg {

// The text of keymap.json, none when the read failed.
struct KeymapLoaded {
    static constexpr MessageKind KIND = MessageKind::KeymapLoaded;

    std::optional<std::string> text {};
};

}
