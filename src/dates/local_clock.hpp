#pragma once

// The one reading of the system's clock in its time zone, for the dates and times that
// journal entries, quick notes, due dates and reminders are made from.

#include <chrono>

namespace dates {

struct LocalTime {
    std::chrono::year_month_day date {};
    unsigned hour { 0 };
    unsigned minute { 0 };
};

// Now on the system's clock in its time zone; the clock's zero, 1970-01-01 00:00, when
// the clock cannot be read.
LocalTime local_now();

}
