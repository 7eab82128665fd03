#pragma once

#include "app/base/message.hpp"
#include "settings/settings.hpp"

namespace app::msg {

// A switch of the Settings view was flipped: the boolean setting it shows.
struct SettingFlipped {
    static constexpr MessageKind KIND = MessageKind::SettingFlipped;

    bool settings::Settings::*flag {};
};

}
