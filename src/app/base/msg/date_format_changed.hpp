#pragma once

#include "app/base/message.hpp"
#include "settings/settings.hpp"

namespace app::msg {

// The date format was chosen.
struct DateFormatChanged {
    static constexpr MessageKind KIND = MessageKind::DateFormatChanged;

    settings::DateFormat format {};
};

}
