#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace settings {
enum class WeekStart : std::uint8_t;
}

// Due dates in todo texts and in the due-date menu. Everything but the week start in
// effect is a pure function: callers pass "today", nothing here reads the clock.
// Dates are civil dates of the proleptic Gregorian calendar from -9999-01-01 to
// 9999-12-31; arithmetic that would leave that span gives back the date it started from.
namespace dates {

using Date = std::chrono::year_month_day;
using Weekday = std::chrono::weekday;

inline constexpr Date FIRST_DATE { std::chrono::year(-9999), std::chrono::January, std::chrono::day(1) };
inline constexpr Date LAST_DATE { std::chrono::year(9999), std::chrono::December, std::chrono::day(31) };

// YYYY-MM-DD, or a signed six-digit year (±YYYYYY-MM-DD) inside the supported span.
std::optional<Date> parse_iso_date(std::string_view text);

// The date `days` after `from`, or `from` itself when the result would leave the span.
Date add_days(Date from, std::int64_t days);

// The first date after `date` that falls on `weekday` (1 to 7 days ahead).
Date next_weekday(Date date, Weekday weekday);

// ---- Tokens in todo texts ----

enum class TokenKind : std::uint8_t { Due, Done };

struct DateToken {
    std::size_t start { 0 }; // the "@"
    std::size_t end { 0 }; // just past ")"
    TokenKind kind { TokenKind::Due };
    Date date {};

    bool operator==(DateToken const&) const = default;
};

// The "@due(…)" or "@done(…)" token opened by the "@" at `at` (not checked here).
std::optional<DateToken> date_token_at(std::string_view text, std::size_t at);

// The text without its date tokens, its words joined by single spaces.
std::string strip_date_tokens(std::string_view text);

// ---- The due-date menu ----

enum class DueChoiceKind : std::uint8_t { Today, Tomorrow, ThisWeekend, NextWeek, NoDate, Date };

struct DueChoice {
    DueChoiceKind kind { DueChoiceKind::Today };
    dates::Date date {}; // `Date` rows only

    // The fixed rows' labels; a `Date` row has none.
    std::string_view label() const;
    bool operator==(DueChoice const&) const = default;
};

struct DueMenu {
    std::string query;
    std::vector<DueChoice> choices;
    std::size_t selected { 0 };
    std::optional<dates::Date> date;
    dates::Date today {};
    Weekday week_start { std::chrono::Monday };
};

// The menu as it opens: no choices yet, the date today, the week start in effect;
// `parse_due_phrase` with an empty phrase fills in the fixed rows.
DueMenu open_due_menu(Date today);

// The date a typed phrase names ("fri", "in 3 days", "mar 14", an ISO date ...).
std::optional<Date> named_date(std::string_view phrase, Date today, Weekday week_start);

// Takes the phrase now typed: the rows it keeps, the date it names, the top row highlighted.
void parse_due_phrase(DueMenu& menu, std::string phrase);

// None only for `NoDate`: the caller removes the due token.
std::optional<Date> due_choice_date(DueChoice const& choice, Date today, Weekday week_start);

// "Yesterday", "Today", "Tomorrow", a weekday within the week ahead, else "Mar 19"
// (with ", 2026" when the year is not today's).
std::string relative_day_label(Date date, Date today);

// ---- The first day of the week ----

// The system's first day of the week, worked out once per run.
Weekday system_week_start();

// The rule behind it: the locale's own first weekday (ISO number) when it has one,
// else the region of the first preferred language, else Monday.
Weekday week_start_from(std::optional<unsigned> locale_weekday, std::optional<std::string_view> language);

// The week start in effect, one process-wide value set from the settings.
void set_week_start(settings::WeekStart setting);
Weekday week_start();

}
