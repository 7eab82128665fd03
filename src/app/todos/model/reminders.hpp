#pragma once

// What the reminders last told the platform, so that it is told only of a change.

#include <cstddef>

namespace app::todos {

struct Reminders {
    // The due todos last told to the platform.
    std::size_t told_due { 0 };
};

}
