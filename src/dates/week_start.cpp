// The first day of the week: the user's setting, or what the system's regional
// settings say, worked out once per run.

#include "dates/dates.hpp"

#include "settings/settings.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <mutex>

#ifdef _WIN32
#include <windows.h>
#else
#include <langinfo.h>
#include <locale.h>
#endif

namespace dates {

namespace {

using namespace std::chrono;

// The regions whose weeks start on Sunday or Saturday; every other starts on Monday.
constexpr std::array<std::string_view, 56> SUNDAY_REGIONS {
    "AG", "AS", "BD", "BR", "BS", "BT", "BW", "BZ", "CA", "CN", "CO", "DM", "DO", "ET", "GT", "GU", "HK", "HN", "ID",
    "IL", "IN", "JM", "JP", "KE", "KH", "KR", "LA", "MH", "MM", "MO", "MT", "MX", "MZ", "NI", "NP", "PA", "PE", "PH",
    "PK", "PR", "PT", "PY", "SA", "SG", "SV", "TH", "TT", "TW", "UM", "US", "VE", "VI", "WS", "YE", "ZA", "ZW"
};
constexpr std::array<std::string_view, 15> SATURDAY_REGIONS {
    "AE", "AF", "BH", "DJ", "DZ", "EG", "IQ", "IR", "JO", "KW", "LY", "OM", "QA", "SD", "SY"
};

bool is_region(std::string_view part)
{
    return part.size() == 2 && std::all_of(part.begin(), part.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

Weekday week_start_of_language(std::string_view language)
{
    // The first part is the language itself; the region is a later part of two capitals.
    bool first = true;
    while (true) {
        auto cut = language.find_first_of("-_.@");
        auto part = language.substr(0, cut);
        if (!first && is_region(part)) {
            if (std::find(SUNDAY_REGIONS.begin(), SUNDAY_REGIONS.end(), part) != SUNDAY_REGIONS.end())
                return Sunday;
            if (std::find(SATURDAY_REGIONS.begin(), SATURDAY_REGIONS.end(), part) != SATURDAY_REGIONS.end())
                return Saturday;
            return Monday;
        }
        if (cut == std::string_view::npos)
            return Monday;
        first = false;
        language.remove_prefix(cut + 1);
    }
}

// The ISO number of the locale's own first weekday, when the user chose a locale.
std::optional<unsigned> locale_weekday()
{
#ifdef _WIN32
    // Three characters and the terminator; a longer value fails the read.
    wchar_t value[4] {};
    DWORD size = sizeof value;
    if (RegGetValueW(HKEY_CURRENT_USER, L"Control Panel\\International", L"iFirstDayOfWeek", RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS)
        return std::nullopt;
    // The system counts from Monday = 0.
    if (value[0] < L'0' || value[0] > L'6')
        return std::nullopt;
    return static_cast<unsigned>(value[0] - L'0') + 1;
#else
    // The C and POSIX locales are no choice of the user's, whatever week they report.
    std::string_view name;
    for (char const* variable : { "LC_ALL", "LC_TIME", "LANG" }) {
        char const* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            name = value;
            break;
        }
    }
    if (name.empty() || name == "C" || name == "POSIX" || name.starts_with("C."))
        return std::nullopt;
    locale_t locale = newlocale(LC_TIME_MASK, std::string(name).c_str(), locale_t(0));
    if (locale == locale_t(0))
        return std::nullopt;
    // The week's first day is `first_weekday` counted from 1 at the reference day
    // `week_1stday` (a date written as the number YYYYMMDD).
    union {
        char const* string;
        unsigned word;
    } reference {};
    reference.string = nl_langinfo_l(_NL_TIME_WEEK_1STDAY, locale);
    unsigned first = static_cast<unsigned char>(*nl_langinfo_l(_NL_TIME_FIRST_WEEKDAY, locale));
    freelocale(locale);
    Date day { year(static_cast<int>(reference.word / 10000)), month(reference.word / 100 % 100), std::chrono::day(reference.word % 100) };
    if (!day.ok() || first < 1 || first > 7)
        return std::nullopt;
    return Weekday(sys_days(day) + days(first - 1)).iso_encoding();
#endif
}

// Zero: ask the system.
std::atomic<unsigned char> chosen_week_start { 0 };

}

Weekday week_start_from(std::optional<unsigned> locale_weekday, std::optional<std::string_view> language)
{
    if (locale_weekday && *locale_weekday >= 1 && *locale_weekday <= 7)
        return Weekday(*locale_weekday);
    if (!language)
        return Monday;
    return week_start_of_language(*language);
}

Weekday system_week_start()
{
    static std::once_flag once;
    static Weekday answer = Monday;
    std::call_once(once, [] {
        auto language = settings::first_language();
        answer = week_start_from(locale_weekday(), language ? std::optional<std::string_view>(*language) : std::nullopt);
    });
    return answer;
}

void set_week_start(settings::WeekStart setting)
{
    unsigned char value = 0;
    switch (setting) {
    case settings::WeekStart::System:
        value = 0;
        break;
    case settings::WeekStart::Monday:
        value = 1;
        break;
    case settings::WeekStart::Sunday:
        value = 7;
        break;
    case settings::WeekStart::Saturday:
        value = 6;
        break;
    }
    chosen_week_start.store(value, std::memory_order_relaxed);
}

Weekday week_start()
{
    auto value = chosen_week_start.load(std::memory_order_relaxed);
    return value == 0 ? system_week_start() : Weekday(value);
}

}
