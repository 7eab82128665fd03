#pragma once

#include "app/base/message.hpp"
#include "settings/settings.hpp"

namespace app::msg {

// The first day of the week was chosen.
struct WeekStartChanged {
    static constexpr MessageKind KIND = MessageKind::WeekStartChanged;

    settings::WeekStart week_start {};
};

}
