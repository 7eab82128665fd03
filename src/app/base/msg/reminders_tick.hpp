#pragma once

#include "app/base/message.hpp"

namespace app::msg {

// The timer of the daily todo reminder.
struct RemindersTick {
    static constexpr MessageKind KIND = MessageKind::RemindersTick;
};

}
