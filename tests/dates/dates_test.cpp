/*
 * Checks the reading, shifting and naming of dates: ISO text, day arithmetic within a bounded
 * span, @due and @done tokens, typed due phrases, the due menu built from them, day labels and the
 * first day of the week. Tables of cases drive the larger tests, and SCOPED_TRACE names the row
 * that failed. The current day is passed in as an argument, so no result hangs on the clock. The
 * week start setting is shared by the whole process: the due menu tests overwrite the copy in
 * their menu, and the test that changes the setting ends on System.
 */
#include "dates/dates.hpp"
#include "settings/settings.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace dates;
using namespace std::chrono;
using settings::WeekStart;

// Puts the parts together without checking them itself, so a row of a table has to spell a real
// day.
constexpr Date date(int y, unsigned m, unsigned d)
{
    return Date { year(y), month(m), day(d) };
}

// Wednesday.
constexpr Date TODAY = date(2025, 3, 12);

// Turns both sides of a comparison into text, so a failure prints readable dates and a missing
// date has a form of its own. Months and days get no leading zero: March 14 reads "2025-3-14",
// which the menu rows below rely on.
std::string text_of(std::optional<Date> d)
{
    if (!d)
        return "none";
    return std::to_string(static_cast<int>(d->year())) + "-" + std::to_string(static_cast<unsigned>(d->month())) + "-" + std::to_string(static_cast<unsigned>(d->day()));
}

TEST(DatesIsoDate, AcceptsTheDateFormsWithinTheSpan)
{
    // The leap day rows follow the century rule: 2000 divides by 400 and has a February 29, 2100
    // does not. Years with a sign take six digits and stay within -9999 to 9999, and a negative
    // year zero is refused. Nothing may follow the day, and the month needs both its digits.
    struct Case {
        char const* text;
        std::optional<Date> expected;
    } const cases[] {
        { "2025-03-14", date(2025, 3, 14) },
        { "2024-02-29", date(2024, 2, 29) },
        { "2025-02-29", std::nullopt },
        { "2000-02-29", date(2000, 2, 29) },
        { "2100-02-29", std::nullopt },
        { "2025-04-31", std::nullopt },
        { "2025-12-31", date(2025, 12, 31) },
        { "2025-13-01", std::nullopt },
        { "2025-3-14", std::nullopt },
        { "20250314", std::nullopt },
        { "2025-03-14x", std::nullopt },
        { "+009999-12-31", date(9999, 12, 31) },
        { "-009999-01-01", date(-9999, 1, 1) },
        { "+010000-01-01", std::nullopt },
        { "-000000-01-01", std::nullopt },
        { "", std::nullopt },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(text_of(parse_iso_date(c.text)), text_of(c.expected));
    }
}

TEST(DatesArithmetic, FallsBackToTheStartOutsideTheSpan)
{
    // The span runs from -9999-01-01 to 9999-12-31, which lie 7,304,483 days apart. That many days
    // from one end lands exactly on the other, and one more leaves the span, so the start comes
    // back unchanged. The result is not clamped to the nearer end: TODAY plus 7,304,485 is TODAY.
    struct Case {
        Date from;
        std::int64_t days;
        Date expected;
    } const cases[] {
        { date(2024, 2, 28), 1, date(2024, 2, 29) },
        { date(2025, 2, 28), 1, date(2025, 3, 1) },
        { date(2025, 12, 31), 1, date(2026, 1, 1) },
        { date(2025, 1, 1), -1, date(2024, 12, 31) },
        { date(9999, 12, 31), 1, date(9999, 12, 31) },
        { date(-9999, 1, 1), -1, date(-9999, 1, 1) },
        { date(-9999, 1, 1), 7'304'483, date(9999, 12, 31) },
        { date(-9999, 1, 1), 7'304'484, date(-9999, 1, 1) },
        { date(9999, 12, 31), -7'304'483, date(-9999, 1, 1) },
        { TODAY, 7'304'485, TODAY },
        { TODAY, -7'304'485, TODAY },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(text_of(c.from) + " + " + std::to_string(c.days));
        EXPECT_EQ(text_of(add_days(c.from, c.days)), text_of(c.expected));
    }
}

TEST(DatesNextWeekday, IsOneToSevenDaysAhead)
{
    EXPECT_EQ(next_weekday(TODAY, Friday), date(2025, 3, 14));
    // TODAY is a Wednesday itself, and asking for Wednesday gives the one seven days on, not the
    // same day.
    EXPECT_EQ(next_weekday(TODAY, Wednesday), date(2025, 3, 19));
    EXPECT_EQ(next_weekday(TODAY, Monday), date(2025, 3, 17));
    EXPECT_EQ(next_weekday(date(2024, 12, 30), Sunday), date(2025, 1, 5));
    // The next Monday would fall in the year 10000, so the start comes back, as with add_days.
    EXPECT_EQ(next_weekday(date(9999, 12, 31), Monday), date(9999, 12, 31));
}

TEST(DatesToken, IsFoundOnlyWhereItStands)
{
    struct Case {
        char const* text;
        // A byte offset, not a count of characters: in the row with "a" and a no-break space,
        // which takes two bytes in UTF-8, the token starts at 3.
        std::size_t at;
        // The second number is one past the closing parenthesis: a token at 17 that is 16 bytes
        // long ends at 33. A token may start the text or follow white space or "(", but not a
        // letter. Case does not matter and spaces may pad the date, yet none may stand between the
        // name and "(".
        std::optional<DateToken> expected;
    } const cases[] {
        { "Call the plumber @due(2025-03-14)", 17, DateToken { 17, 33, TokenKind::Due, date(2025, 3, 14) } },
        { "@due(2025-03-14)", 0, DateToken { 0, 16, TokenKind::Due, date(2025, 3, 14) } },
        { "(@due(2025-03-14))", 1, DateToken { 1, 17, TokenKind::Due, date(2025, 3, 14) } },
        { "@DUE( 2025-03-14 )", 0, DateToken { 0, 18, TokenKind::Due, date(2025, 3, 14) } },
        { "\t@done(2025-03-15)", 1, DateToken { 1, 18, TokenKind::Done, date(2025, 3, 15) } },
        { "a\xc2\xa0@Done(2025-03-15)", 3, DateToken { 3, 20, TokenKind::Done, date(2025, 3, 15) } },
        { "x@due(2025-03-14)", 1, std::nullopt },
        { "@due (2025-03-14)", 0, std::nullopt },
        { "@due(2025-03-14", 0, std::nullopt },
        { "@due()", 0, std::nullopt },
        { "@due(tomorrow)", 0, std::nullopt },
        { "@dues(2025-03-14)", 0, std::nullopt },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(date_token_at(c.text, c.at), c.expected);
    }
}

TEST(DatesStrip, RemovesTokensAndJoinsWords)
{
    // Each run of white space left around a removed token shrinks to one plain space, and the ends
    // are trimmed. The last row does this with U+3000, the wide space of three bytes. Text that is
    // no valid token stays as typed, and parentheses around a token stay too, leaving "()".
    struct Case {
        char const* text;
        char const* expected;
    } const cases[] {
        { "Call the plumber @due(2025-03-14)  today @done(2025-03-15)", "Call the plumber today" },
        { "  Pay   rent ", "Pay rent" },
        { "x@due(2025-03-14)", "x@due(2025-03-14)" },
        { "a @due(bad) b", "a @due(bad) b" },
        { "(@due(2025-03-14))", "()" },
        { "@due(2025-03-14)", "" },
        { "a\xe3\x80\x80@due(2025-03-14)\xe3\x80\x80z", "a z" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(strip_date_tokens(c.text), c.expected);
    }
}

TEST(DatesDuePhrase, NamesTheDatesOfTheGrammar)
{
    struct Case {
        // Names may be cut short while they stay unambiguous: "fr" is Friday, but "s" could be
        // Saturday or Sunday, "to" today or tomorrow, and "ma" March or May, so these give
        // nothing. Extra letters, as in "fridays", spoil the match.
        char const* phrase;
        // A day without a year is the next one from today on: on 2025-03-12, "mar 12" is today and
        // "mar 10" falls in 2026. If that one year lacks the day, no later year is tried, so "feb
        // 29" gives nothing then. A count of days or weeks that leaves the span gives today, while
        // one of twenty nines, too large for 64 bits, gives nothing.
        std::optional<Date> expected;
        // Rows that leave this out are read on Wednesday, 2025-03-12. The others move today next
        // to a month end, a year end, a leap day or the end of the span.
        Date today = TODAY;
        // Matters to the "next week" rows, which give the first such day after today: from TODAY
        // that is the 17th for Monday, the 16th for Sunday and the 15th for Saturday. A today that
        // is itself the first day moves a full week on, from Sunday the 16th to the 23rd.
        Weekday week_start = Monday;
    } const cases[] {
        { "", std::nullopt },
        { "   ", std::nullopt },
        { "tod", TODAY },
        { "Today", TODAY },
        { "due today", TODAY },
        { "  TODAY ", TODAY },
        { "tom", date(2025, 3, 13) },
        { "tmr", date(2025, 3, 13) },
        { "tomorrow", date(2025, 3, 13) },
        { "to", std::nullopt },
        { "fr", date(2025, 3, 14) },
        { "fri", date(2025, 3, 14) },
        { "friday", date(2025, 3, 14) },
        { "fridays", std::nullopt },
        { "wed", date(2025, 3, 19) },
        { "s", std::nullopt },
        { "sa", date(2025, 3, 15) },
        { "weekend", date(2025, 3, 15) },
        { "this weekend", date(2025, 3, 15) },
        { "weekend", date(2025, 3, 15), date(2025, 3, 15) },
        { "weekend", date(2025, 3, 16), date(2025, 3, 16) },
        { "next week", date(2025, 3, 17) },
        { "next week", date(2025, 3, 16), TODAY, Sunday },
        { "next week", date(2025, 3, 15), TODAY, Saturday },
        { "next week", date(2025, 3, 23), date(2025, 3, 16), Sunday },
        { "in 3 days", date(2025, 3, 15) },
        { "3 days", date(2025, 3, 15) },
        { "3d", date(2025, 3, 15) },
        { "in 2 weeks", date(2025, 3, 26) },
        { "2w", date(2025, 3, 26) },
        { "in 1 week", date(2025, 3, 19) },
        { "0 days", TODAY },
        { "3", std::nullopt },
        { "in three days", std::nullopt },
        { "3 months", std::nullopt },
        { "in 99999999 days", TODAY },
        { "in 99999999999999999999 days", std::nullopt },
        { "in 9999999999999999 weeks", TODAY },
        { "mar 14", date(2025, 3, 14) },
        { "14 mar", date(2025, 3, 14) },
        { "march 14th", date(2025, 3, 14) },
        { "3 14", date(2025, 3, 14) },
        { "Sept 1st", date(2025, 9, 1) },
        { "mar 12", TODAY },
        { "mar 10", date(2026, 3, 10) },
        { "14 3", std::nullopt },
        { "feb 29", std::nullopt },
        { "feb 29", date(2024, 2, 29), date(2024, 1, 10) },
        { "feb 29", std::nullopt, date(2024, 3, 1) },
        { "dec 31", date(2025, 12, 31), date(2025, 12, 31) },
        { "jan 1", date(2026, 1, 1), date(2025, 12, 31) },
        { "jan 1", std::nullopt, date(9999, 12, 31) },
        { "apr 31", std::nullopt },
        { "mar 0", std::nullopt },
        { "ma 14", std::nullopt },
        { "2025-04-01", date(2025, 4, 1) },
        { "due 2025-04-01", date(2025, 4, 1) },
        { "tomorrow", date(2024, 2, 29), date(2024, 2, 28) },
        { "tomorrow", date(2025, 3, 1), date(2025, 2, 28) },
        { "tomorrow", date(2026, 1, 1), date(2025, 12, 31) },
        { "in 2 days", date(2024, 3, 1), date(2024, 2, 28) },
        { "in 1 week", date(2026, 1, 7), date(2025, 12, 31) },
        { "fri", date(2026, 1, 2), date(2025, 12, 30) },
        { "weekend", date(2026, 1, 3), date(2025, 12, 31) },
        { "next week", date(2026, 1, 5), date(2025, 12, 31), Monday },
        { "next week", date(2026, 1, 4), date(2025, 12, 31), Sunday },
        { "next week", date(2026, 1, 3), date(2025, 12, 31), Saturday },
        { "next week", date(2024, 3, 4), date(2024, 2, 29), Monday },
        { "next week", date(2024, 3, 3), date(2024, 2, 29), Sunday },
        { "feb 29", date(2024, 2, 29), date(2024, 2, 29) },
        { "mar 1", date(2024, 3, 1), date(2024, 2, 29) },
        { "tomorrow", date(9999, 12, 31), date(9999, 12, 31) },
        { "in 2 days", date(9999, 12, 30), date(9999, 12, 30) },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.phrase) + " on " + text_of(c.today));
        EXPECT_EQ(text_of(named_date(c.phrase, c.today, c.week_start)), text_of(c.expected));
    }
}

std::string rows(std::vector<DueChoice> const& choices)
{
    std::string out;
    for (auto const& choice : choices) {
        if (!out.empty())
            out += ", ";
        // A date row is written with its own date, as its content depends on the phrase. The fixed
        // rows are written with their labels.
        out += choice.kind == DueChoiceKind::Date ? "date " + text_of(choice.date) : std::string(choice.label());
    }
    return out;
}

TEST(DatesDueMenu, OffersTheRowsThatFitThePhrase)
{
    struct Case {
        char const* phrase;
        // A phrase is matched against the start of each word in a label: "week" finds both "This
        // Weekend" and "Next Week", while "t" does not find "Next Week" by its last letter. When
        // no label fits but the phrase names a date, as "fri" does, that date becomes the one row.
        char const* rows;
    } const cases[] {
        { "", "Today, Tomorrow, This Weekend, Next Week, No Date" },
        { "t", "Today, Tomorrow, This Weekend" },
        { "tod", "Today" },
        { "fri", "date 2025-3-14" },
        { "week", "This Weekend, Next Week" },
        { "n", "Next Week, No Date" },
        { "next week", "Next Week" },
        { "due tom", "date 2025-3-13" },
        { "xyz", "" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.phrase);
        DueMenu menu = open_due_menu(TODAY);
        // open_due_menu fills this from the setting, which may follow the system, so it is fixed
        // here to keep the rows the same everywhere.
        menu.week_start = Monday;
        menu.date = TODAY;
        // Starts away from the first row, so the check for 0 below shows that parsing a phrase
        // resets the selection. An old index could lie beyond the shorter list.
        menu.selected = 3;
        parse_due_phrase(menu, c.phrase);
        EXPECT_EQ(rows(menu.choices), c.rows);
        EXPECT_EQ(menu.selected, 0u);
        EXPECT_EQ(menu.query, c.phrase);
    }
}

TEST(DatesDueMenu, KeepsTheLastNamedDate)
{
    DueMenu menu = open_due_menu(TODAY);
    menu.week_start = Monday;
    menu.date = TODAY;
    parse_due_phrase(menu, "fri");
    EXPECT_EQ(menu.date, date(2025, 3, 14));
    // This phrase names no date, so the menu keeps the Friday found before, while the query still
    // follows what was typed.
    parse_due_phrase(menu, "fri x");
    EXPECT_EQ(menu.date, date(2025, 3, 14));
    EXPECT_EQ(menu.query, "fri x");
}

TEST(DatesDueChoice, GivesTheDateOfEachRow)
{
    EXPECT_EQ(due_choice_date({ DueChoiceKind::Today }, TODAY, Monday), TODAY);
    EXPECT_EQ(due_choice_date({ DueChoiceKind::Tomorrow }, TODAY, Monday), date(2025, 3, 13));
    EXPECT_EQ(due_choice_date({ DueChoiceKind::ThisWeekend }, TODAY, Monday), date(2025, 3, 15));
    // On a Sunday the weekend is already under way, so the row means today and not the Saturday to
    // come.
    EXPECT_EQ(due_choice_date({ DueChoiceKind::ThisWeekend }, date(2025, 3, 16), Monday), date(2025, 3, 16));
    EXPECT_EQ(due_choice_date({ DueChoiceKind::NextWeek }, TODAY, Sunday), date(2025, 3, 16));
    // No date is a valid answer here, told apart from a real day by the empty optional.
    EXPECT_EQ(due_choice_date({ DueChoiceKind::NoDate }, TODAY, Monday), std::nullopt);
    EXPECT_EQ(due_choice_date({ DueChoiceKind::Date, date(2030, 1, 2) }, TODAY, Monday), date(2030, 1, 2));
}

TEST(DatesRelativeLabel, NamesDaysNearTodayAndDatesFurtherOff)
{
    struct Case {
        Date date;
        // Weekday names serve from two to six days ahead, here Friday the 14th to Tuesday the
        // 18th. Seven days ahead would repeat the name of today, so the 19th is written as a date,
        // as is a day before yesterday. The year is added when it differs from this one, even if
        // the day is close.
        char const* label;
    } const cases[] {
        { date(2025, 3, 11), "Yesterday" },
        { date(2025, 3, 12), "Today" },
        { date(2025, 3, 13), "Tomorrow" },
        { date(2025, 3, 14), "Friday" },
        { date(2025, 3, 18), "Tuesday" },
        { date(2025, 3, 19), "Mar 19" },
        { date(2025, 3, 10), "Mar 10" },
        { date(2026, 1, 5), "Jan 5, 2026" },
        { date(2024, 12, 31), "Dec 31, 2024" },
        { date(-44, 3, 15), "Mar 15, -44" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(relative_day_label(c.date, TODAY), c.label);
    }
}

TEST(DatesWeekStart, FollowsTheLocaleThenTheRegion)
{
    struct Case {
        // Runs from 1 for Monday to 7 for Sunday, with 0 also taken as Sunday. A value outside
        // that, such as 8, counts as absent, and the language decides.
        std::optional<unsigned> locale;
        // The region decides, not the language: "en-US" gives Sunday and "en-GB" Monday. It is
        // found behind a script, as in "zh-Hans-CN", and in the underscore form with an encoding
        // after it. A tag without a region, or a lone "US", falls back to Monday.
        std::optional<std::string_view> language;
        Weekday expected;
    } const cases[] {
        { 1, "en-US", Monday },
        { 7, "de-DE", Sunday },
        { 0, "en-US", Sunday },
        { 8, "de-DE", Monday },
        { std::nullopt, "en-US", Sunday },
        { std::nullopt, "es-MX", Sunday },
        { std::nullopt, "zh-Hans-CN", Sunday },
        { std::nullopt, "en_US.UTF-8", Sunday },
        { std::nullopt, "ar-EG", Saturday },
        { std::nullopt, "de-DE", Monday },
        { std::nullopt, "en-GB", Monday },
        { std::nullopt, "en", Monday },
        { std::nullopt, "US", Monday },
        { std::nullopt, std::nullopt, Monday },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.language.value_or("no language")));
        EXPECT_EQ(week_start_from(c.locale, c.language), c.expected);
    }
}

TEST(DatesWeekStart, TakesTheSetting)
{
    set_week_start(WeekStart::Sunday);
    EXPECT_EQ(week_start(), Sunday);
    // A new menu copies the setting at the moment it opens.
    EXPECT_EQ(open_due_menu(TODAY).week_start, Sunday);
    set_week_start(WeekStart::Saturday);
    EXPECT_EQ(week_start(), Saturday);
    set_week_start(WeekStart::Monday);
    EXPECT_EQ(week_start(), Monday);
    // Ends on System, so tests that run later in this process do not see a fixed day. The expected
    // value is asked for, as it depends on the machine.
    set_week_start(WeekStart::System);
    EXPECT_EQ(week_start(), system_week_start());
}

}
