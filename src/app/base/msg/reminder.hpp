#pragma once

#include "app/base/message.hpp"

#include <string>

namespace app::msg {

// Whether the desktop showed the daily reminder of that day.
struct ReminderAnswered {
    static constexpr MessageKind KIND = MessageKind::ReminderAnswered;

    std::string day;
    std::string title;
    std::string body;
    bool shown { false };
};

// The reminder was clicked, on the desktop or in the window: the Todos view is wanted.
struct ReminderClicked {
    static constexpr MessageKind KIND = MessageKind::ReminderClicked;
};

// The reminder shown in the window was closed.
struct ReminderDismissed {
    static constexpr MessageKind KIND = MessageKind::ReminderDismissed;
};

}
