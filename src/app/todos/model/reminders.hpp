#pragma once

// What the reminders last told the platform, so that it is told only of a change, and
// the day's reminder while the desktop has not answered or the window shows it.

#include "kit/core/id.hpp"

#include <cstddef>
#include <optional>
#include <string>

namespace app::todos {

struct Reminder {
    std::string title;
    std::string body;

    bool operator==(Reminder const&) const = default;
};

struct Reminders {
    // The due todos last told to the platform.
    std::size_t told_due { 0 };
    // The day whose reminder went to the desktop, until it answers: no second one
    // leaves meanwhile.
    std::optional<std::string> asking {};
    // The reminder no notification service took, shown in that window until closed
    // or clicked.
    std::optional<Reminder> notice {};
    kit::core::WindowId notice_window {};
};

}
