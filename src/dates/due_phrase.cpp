// The due-date menu: the phrases a user may type after it opens, the fixed rows, and
// the short labels of dates seen from today.

#include "dates/dates.hpp"

#include "unicode/case.hpp"
#include "unicode/chars.hpp"

#include <fmt/format.h>

#include <array>
#include <charconv>
#include <limits>

namespace dates {

namespace {

using namespace std::chrono;

// Indexed by the value of `DueChoiceKind`, so the order must match that enum. `Date` comes after
// these five and falls outside the array.
constexpr std::array<std::string_view, 5> FIXED_LABELS { "Today", "Tomorrow", "This Weekend", "Next Week", "No Date" };
// The order in which the fixed rows appear in the menu.
constexpr std::array<DueChoiceKind, 5> FIXED_CHOICES {
    DueChoiceKind::Today, DueChoiceKind::Tomorrow, DueChoiceKind::ThisWeekend, DueChoiceKind::NextWeek, DueChoiceKind::NoDate
};

// ISO order: Monday first.
constexpr std::array<std::string_view, 7> WEEKDAY_NAMES { "monday", "tuesday", "wednesday", "thursday", "friday", "saturday", "sunday" };
// Indexed by ISO weekday number minus one.
constexpr std::array<std::string_view, 7> WEEKDAY_LABELS { "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday" };
// A typed word matches by its first three letters, so "mar" and "march" both give index 2, month
// 3.
constexpr std::array<std::string_view, 12> MONTH_WORDS { "jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec" };
constexpr std::array<std::string_view, 12> MONTH_LABELS { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };

// The lists start at three letters because "to" would fit both today and tomorrow.
constexpr std::array<std::string_view, 3> TODAY_WORDS { "tod", "toda", "today" };
constexpr std::array<std::string_view, 7> TOMORROW_WORDS { "tom", "tomo", "tomor", "tomorr", "tomorro", "tomorrow", "tmr" };

template<std::size_t N>
bool is_one_of(std::array<std::string_view, N> const& words, std::string_view text)
{
    for (auto word : words)
        if (word == text)
            return true;
    return false;
}

bool is_weekend(Date date)
{
    auto day = Weekday(sys_days(date));
    return day == Saturday || day == Sunday;
}

// On a Saturday or Sunday the weekend is today itself, not the Saturday to come.
Date this_weekend(Date today)
{
    return is_weekend(today) ? today : next_weekday(today, Saturday);
}

std::optional<Weekday> weekday_of_prefix(std::string_view core)
{
    // One letter could mean two days ("t", "s"); from two letters on the names all differ, so the
    // first match is the only one.
    if (core.size() < 2)
        return std::nullopt;
    for (unsigned i = 0; i < WEEKDAY_NAMES.size(); ++i)
        if (WEEKDAY_NAMES[i].starts_with(core))
            return Weekday(i + 1);
    return std::nullopt;
}

// "in 3 days", "3d", "2 weeks" ...: the number of days ahead, if the core is a count.
std::optional<std::int64_t> count_of_days(std::string_view core)
{
    if (core.size() >= 3 && core.starts_with("in "))
        core.remove_prefix(3);
    std::size_t digit_end = 0;
    while (digit_end < core.size() && core[digit_end] >= '0' && core[digit_end] <= '9')
        ++digit_end;
    // A bare number such as "3" is no count: a unit has to follow the digits.
    if (digit_end == 0 || digit_end == core.size())
        return std::nullopt;
    std::int64_t count = 0;
    // The range holds digits only, so this fails just when the number is too large for 64 bits.
    auto parsed = std::from_chars(core.data(), core.data() + digit_end, count);
    if (parsed.ec != std::errc {})
        return std::nullopt;
    // "in 3 days" has become "3 days" here: one digit, then the unit "days" once the space is
    // trimmed.
    auto unit = unicode::chars::trim(core.substr(digit_end));
    if (unit == "d" || unit == "day" || unit == "days")
        return count;
    if (unit == "w" || unit == "week" || unit == "weeks") {
        // Seven times a count this large leaves every span; add_days keeps today for it.
        if (count > std::numeric_limits<std::int64_t>::max() / 7)
            return std::numeric_limits<std::int64_t>::max();
        return count * 7;
    }
    return std::nullopt;
}

std::optional<int> small_number(std::string_view word)
{
    // `from_chars` accepts a minus but no plus, so the plus is dropped first.
    if (!word.empty() && word.front() == '+')
        word.remove_prefix(1);
    std::int8_t value = 0;
    auto parsed = std::from_chars(word.data(), word.data() + word.size(), value);
    // The whole word must be a number between -128 and 127. Whether it makes sense as a month or
    // day is left to `checked_date`.
    if (parsed.ec != std::errc {} || parsed.ptr != word.data() + word.size())
        return std::nullopt;
    return value;
}

std::optional<int> month_word(std::string_view word)
{
    if (auto number = small_number(word))
        return number;
    if (word.size() < 3)
        return std::nullopt;
    for (unsigned i = 0; i < MONTH_WORDS.size(); ++i)
        if (word.starts_with(MONTH_WORDS[i]))
            return static_cast<int>(i + 1);
    return std::nullopt;
}

std::optional<int> day_word(std::string_view word)
{
    // Drops an ending as in "14th". A word of letters alone becomes empty and gives no number,
    // which is how "14 mar" fails as month then day and gets read the other way round.
    while (!word.empty() && ((word.back() >= 'a' && word.back() <= 'z') || (word.back() >= 'A' && word.back() <= 'Z')))
        word.remove_suffix(1);
    return small_number(word);
}

std::optional<Date> checked_date(int year, int month, int day)
{
    // Negative and zero values are turned away before the casts to unsigned. The year limit
    // matters when `month_and_day` steps on from 9999.
    if (year > 9999 || month < 1 || month > 12 || day < 1)
        return std::nullopt;
    Date date { std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)), std::chrono::day(static_cast<unsigned>(day)) };
    // Catches days past the end of the month, such as April 31.
    if (!date.ok())
        return std::nullopt;
    return date;
}

// "mar 14", "14 mar", "march 14th", "3 14": the next such day from today on.
std::optional<Date> month_and_day(std::string_view core, Date today)
{
    auto words = unicode::chars::words(core);
    if (words.size() != 2)
        return std::nullopt;
    auto month = month_word(words[0]);
    auto day = day_word(words[1]);
    // Month first is tried before day first. Two plain numbers always succeed in the first order,
    // so "3 14" is March 14 and "14 3" is not swapped but fails as month 14.
    if (!month || !day) {
        month = month_word(words[1]);
        day = day_word(words[0]);
        if (!month || !day)
            return std::nullopt;
    }
    int year = static_cast<int>(today.year());
    auto date = checked_date(year, *month, *day);
    if (!date)
        return std::nullopt;
    // Today itself still counts. On 2026-03-20, "mar 20" stays in 2026 while "mar 14" becomes
    // 2027-03-14.
    if (std::pair(*month, *day) < std::pair(static_cast<int>(static_cast<unsigned>(today.month())), static_cast<int>(static_cast<unsigned>(today.day()))))
        return checked_date(year + 1, *month, *day);
    return date;
}

// Lower-cased label words, split at single spaces, for filtering the fixed rows.
bool label_fits(std::string_view label, std::string_view key)
{
    // With nothing typed, all the fixed rows stay.
    if (key.empty())
        return true;
    auto lower = unicode::to_lower(label);
    std::string_view rest = lower;
    // The whole label goes first, so that a key with a space, such as "this w", can match; the
    // single words below hold no space.
    if (rest.starts_with(key))
        return true;
    while (true) {
        auto space = rest.find(' ');
        // Without a further space this takes the rest, so the last word is tested before the loop
        // gives up. "week" fits both "This Weekend" and "Next Week".
        if (rest.substr(0, space).starts_with(key))
            return true;
        if (space == std::string_view::npos)
            return false;
        rest.remove_prefix(space + 1);
    }
}

}

std::string_view DueChoice::label() const
{
    auto index = static_cast<std::size_t>(kind);
    return index < FIXED_LABELS.size() ? FIXED_LABELS[index] : std::string_view {};
}

DueMenu open_due_menu(Date today)
{
    DueMenu menu;
    menu.date = today;
    menu.today = today;
    // Kept in the menu, so that every phrase typed into it is read with the same week start.
    menu.week_start = week_start();
    return menu;
}

// Tries each form of phrase in turn, and the first that fits decides. The helpers compare against
// lower-case words and rely on the lowering done here.
std::optional<Date> named_date(std::string_view phrase, Date today, Weekday week_start)
{
    auto key = unicode::to_lower(unicode::chars::trim(phrase));
    std::string_view core = key;
    if (core.size() >= 4 && core.starts_with("due "))
        core = unicode::chars::trim(core.substr(4));
    if (core.empty())
        return std::nullopt;
    if (auto date = parse_iso_date(core))
        return date;
    if (is_one_of(TODAY_WORDS, core))
        return today;
    if (is_one_of(TOMORROW_WORDS, core))
        return add_days(today, 1);
    if (core == "weekend" || core == "this weekend")
        return this_weekend(today);
    // The next day on which a week starts: from Friday 2026-03-20 with weeks from Monday,
    // 2026-03-23.
    if (core == "next week")
        return next_weekday(today, week_start);
    // Typing today's own weekday means a week from now: "fri" on Friday 2026-03-20 gives
    // 2026-03-27.
    if (auto weekday = weekday_of_prefix(core))
        return next_weekday(today, *weekday);
    if (auto days = count_of_days(core))
        return add_days(today, *days);
    return month_and_day(core, today);
}

// Rebuilds the rows from the whole phrase at each call. The fixed rows are filtered by label and
// the date is read separately, so "due fri" fits no label yet still yields a `Date` row.
void parse_due_phrase(DueMenu& menu, std::string phrase)
{
    auto key = unicode::to_lower(unicode::chars::trim(phrase));
    std::vector<DueChoice> choices;
    for (auto kind : FIXED_CHOICES) {
        DueChoice choice { kind };
        if (label_fits(choice.label(), key))
            choices.push_back(choice);
    }
    if (auto date = named_date(phrase, menu.today, menu.week_start)) {
        bool offered = false;
        // Avoids two rows for one date: "tom" keeps "Tomorrow", which already gives the named
        // date. "No Date" yields an empty optional and so never equals it.
        for (auto const& choice : choices)
            offered = offered || due_choice_date(choice, menu.today, menu.week_start) == date;
        if (!offered)
            choices.insert(choices.begin(), DueChoice { DueChoiceKind::Date, *date });
        // A phrase that names no date leaves the earlier date in place.
        menu.date = date;
    }
    menu.choices = std::move(choices);
    // The phrase is moved only now, after its last use above.
    menu.query = std::move(phrase);
    // The rows are new, so an old index could lie past their end. Zero is also the value when no
    // row is left.
    menu.selected = 0;
}

// Fixed rows carry no date and are worked out from `today` on demand; `choice.date` counts for
// `Date` rows alone.
std::optional<Date> due_choice_date(DueChoice const& choice, Date today, Weekday week_start)
{
    switch (choice.kind) {
    case DueChoiceKind::Today:
        return today;
    case DueChoiceKind::Tomorrow:
        return add_days(today, 1);
    case DueChoiceKind::ThisWeekend:
        return this_weekend(today);
    case DueChoiceKind::NextWeek:
        return next_weekday(today, week_start);
    case DueChoiceKind::NoDate:
        return std::nullopt;
    case DueChoiceKind::Date:
        return choice.date;
    }
    return std::nullopt;
}

std::string relative_day_label(Date date, Date today)
{
    auto days = (sys_days(date) - sys_days(today)).count();
    if (days == -1)
        return "Yesterday";
    if (days == 0)
        return "Today";
    if (days == 1)
        return "Tomorrow";
    // Stops at 6, since 7 days ahead has the same weekday name as today and would be ambiguous.
    if (days >= 2 && days <= 6)
        return std::string(WEEKDAY_LABELS[Weekday(sys_days(date)).iso_encoding() - 1]);
    // Needs a valid date, as the month is used as an index without a check.
    auto month = MONTH_LABELS[static_cast<unsigned>(date.month()) - 1];
    auto day = static_cast<unsigned>(date.day());
    if (date.year() == today.year())
        return fmt::format("{} {}", month, day);
    return fmt::format("{} {}, {}", month, day, static_cast<int>(date.year()));
}

}
