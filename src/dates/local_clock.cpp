/*
 * Splits the system time into local date, hour and minute with the `localtime` variants that fill
 * the caller's own struct.
 */
#include "dates/local_clock.hpp"

#include <ctime>

namespace dates {

LocalTime local_now()
{
    using namespace std::chrono;
    std::time_t const now = std::time(nullptr);
    std::tm local {};
#ifdef _WIN32
    bool const read = now != static_cast<std::time_t>(-1) && localtime_s(&local, &now) == 0;
#else
    bool const read = now != static_cast<std::time_t>(-1) && localtime_r(&now, &local) != nullptr;
#endif
    if (!read)
        return { year(1970) / January / 1, 0, 0 };
    // `tm_year` counts from 1900 and `tm_mon` from 0: March 2026 arrives as 126 and 2.
    return { year_month_day { year(local.tm_year + 1900), month(static_cast<unsigned>(local.tm_mon + 1)), day(static_cast<unsigned>(local.tm_mday)) },
        static_cast<unsigned>(local.tm_hour), static_cast<unsigned>(local.tm_min) };
}

}
