/*
 * Writes a calendar date as text in one of four layouts and, for DateFormat::System, picks the
 * layout from the user's first preferred language. format() then asks system_order(), which hands
 * the tag from first_language() to date_order_of(). A region in the tag decides before the
 * language does. The system's answer is worked out once and kept until the process ends, so a
 * later change of language is not seen.
 */
#include "settings/settings.hpp"

#include "unicode/case.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>

#ifdef _WIN32
#include <windows.h>
#endif

namespace settings {

namespace {

constexpr std::string_view YEAR_FIRST_REGIONS[] { "CN", "JP", "KR", "TW", "HU", "LT", "SE", "MN", "IR", "CA", "ZA", "BT" };
constexpr std::string_view MONTH_FIRST_REGIONS[] { "US", "PH", "FM", "MH", "PW", "AS", "GU", "PR", "UM", "VI" };
constexpr std::string_view DOTTED_REGIONS[] {
    "NO", "SJ", "DE", "AT", "CH", "LI", "DK", "FI", "IS", "EE", "LV", "PL", "CZ", "SK", "SI", "HR", "BA",
    "RS", "ME", "MK", "BG", "RO", "RU", "UA", "BY", "KZ", "KG", "TJ", "UZ", "AZ", "AM", "GE", "TR", "MD"
};
constexpr std::string_view DOTTED_LANGUAGES[] {
    "nb", "nn", "no", "de", "da", "fi", "is", "et", "lv", "pl", "cs", "sk", "sl", "hr", "bs", "sr", "mk",
    "bg", "ro", "ru", "uk", "be", "kk", "tr"
};
constexpr std::string_view DAY_FIRST_LANGUAGES[] { "fr", "es", "it", "pt", "nl", "el", "ga", "cy" };

template<std::size_t N>
bool contains(std::string_view const (&list)[N], std::string_view text)
{
    return std::find(std::begin(list), std::end(list), text) != std::end(list);
}

// Capitals only: in "zh-Hant-TW" this passes over "Hant" and accepts "TW", while "en-us" counts as
// having no region.
bool is_region(std::string_view part)
{
    return part.size() == 2 && std::all_of(part.begin(), part.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

}

std::optional<std::string> first_language()
{
#ifdef _WIN32
    ULONG count = 0;
    ULONG size = 0;
    // With no buffer the call only reports the length needed, which sizes the string for the
    // second call.
    if (!GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, nullptr, &size) || size == 0)
        return std::nullopt;
    std::wstring names(size, L'\0');
    if (!GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, names.data(), &size) || names[0] == L'\0')
        return std::nullopt;
    // Language tags are ASCII.
    std::string name;
    // The buffer holds several names, each ended by a null, so stopping at the first null keeps
    // just the most preferred one.
    for (std::size_t i = 0; i < names.size() && names[i] != L'\0'; ++i)
        name += static_cast<char>(names[i]);
    return name;
#else
    // The locale variables, in the order the C library looks at them; LANGUAGE
    // lists several, colon-separated.
    for (char const* variable : { "LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG" }) {
        char const* value = std::getenv(variable);
        if (value == nullptr || *value == '\0')
            continue;
        std::string_view text = value;
        // "de:en" gives "de"; without a colon, find returns npos and the whole value stays. A
        // value that starts with a colon comes out empty, and the next variable is tried.
        text = text.substr(0, text.find(':'));
        if (!text.empty())
            return std::string(text);
    }
    return std::nullopt;
#endif
}

std::string format(std::chrono::year_month_day date, DateFormat format)
{
    // Resolved before the switch; date_order_of never returns System, so this cannot go round
    // again.
    if (format == DateFormat::System)
        format = system_order();
    int year = static_cast<int>(date.year());
    unsigned month = static_cast<unsigned>(date.month());
    unsigned day = static_cast<unsigned>(date.day());
    switch (format) {
    case DateFormat::System:
    case DateFormat::YearMonthDay:
        return fmt::format("{:04}-{:02}-{:02}", year, month, day);
    case DateFormat::DayMonthYearDots:
        return fmt::format("{:02}.{:02}.{:04}", day, month, year);
    case DateFormat::DayMonthYear:
        return fmt::format("{:02}-{:02}-{:04}", day, month, year);
    case DateFormat::MonthDayYear:
        return fmt::format("{:02}-{:02}-{:04}", month, day, year);
    }
    return {};
}

DateFormat date_order_of(std::optional<std::string_view> language)
{
    if (!language)
        return DateFormat::YearMonthDay;
    std::vector<std::string_view> parts;
    std::string_view rest = *language;
    while (true) {
        // "de_DE.UTF-8" becomes "de", "DE", "UTF", "8". Even an empty text yields one part, which
        // the begin() + 1 and front() below rely on.
        auto cut = rest.find_first_of("-_.@");
        parts.push_back(rest.substr(0, cut));
        if (cut == std::string_view::npos)
            break;
        rest.remove_prefix(cut + 1);
    }
    // The search starts after the language, so a bare "DE" is not taken for a region. "fr-CA" is
    // year first through its region, although "fr" alone is day first.
    auto region = std::find_if(parts.begin() + 1, parts.end(), is_region);
    if (region != parts.end()) {
        if (contains(YEAR_FIRST_REGIONS, *region))
            return DateFormat::YearMonthDay;
        if (contains(MONTH_FIRST_REGIONS, *region))
            return DateFormat::MonthDayYear;
        if (contains(DOTTED_REGIONS, *region))
            return DateFormat::DayMonthYearDots;
        // A region in none of the tables, such as "GB", ends here whatever the language.
        return DateFormat::DayMonthYear;
    }
    auto lower = unicode::to_ascii_lower(parts.front());
    if (lower.size() != 2)
        return DateFormat::YearMonthDay;
    if (contains(DOTTED_LANGUAGES, lower))
        return DateFormat::DayMonthYearDots;
    if (contains(DAY_FIRST_LANGUAGES, lower))
        return DateFormat::DayMonthYear;
    // Reached by a bare "en", for example; "C.UTF-8" already left above, its first part being one
    // letter.
    return DateFormat::YearMonthDay;
}

DateFormat system_order()
{
    static DateFormat const order = [] {
        auto language = first_language();
        // The view borrows from the local string, which outlives the call; only the enum value is
        // kept.
        return date_order_of(language ? std::optional<std::string_view>(*language) : std::nullopt);
    }();
    return order;
}

}
