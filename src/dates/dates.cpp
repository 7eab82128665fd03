#include "dates/dates.hpp"

#include "base/ascii.hpp"
#include "unicode/chars.hpp"

#include <fmt/format.h>

#include <array>
#include <cstring>

namespace dates {

namespace {

using std::chrono::sys_days;

// The widest span of days between two supported dates.
constexpr std::int64_t WIDEST_SPAN = 7'304'484;

bool in_span(sys_days days)
{
    return days >= sys_days(FIRST_DATE) && days <= sys_days(LAST_DATE);
}

// Takes digits only, no sign or space. There is no overflow check: callers pass at most six
// digits.
std::optional<unsigned> digits(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    unsigned value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    return value;
}

}

std::optional<Date> parse_iso_date(std::string_view text)
{
    int sign = 1;
    std::size_t year_digits = 4;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        sign = text.front() == '-' ? -1 : 1;
        text.remove_prefix(1);
        year_digits = 6;
    }
    // The length is tested first, which keeps the two index reads in range. Four year digits need
    // 10 characters with dashes at 4 and 7, six need 12 with dashes at 6 and 9.
    if (text.size() != year_digits + 6 || text[year_digits] != '-' || text[year_digits + 3] != '-')
        return std::nullopt;
    auto year = digits(text.substr(0, year_digits));
    auto month = digits(text.substr(year_digits + 1, 2));
    auto day = digits(text.substr(year_digits + 4, 2));
    if (!year || !month || !day)
        return std::nullopt;
    // A negative zero year has no meaning of its own.
    if (sign < 0 && *year == 0)
        return std::nullopt;
    if (*year > 9999)
        return std::nullopt;
    Date date { std::chrono::year(sign * static_cast<int>(*year)), std::chrono::month(*month), std::chrono::day(*day) };
    if (!date.ok())
        return std::nullopt;
    return date;
}

Date add_days(Date from, std::int64_t days)
{
    // Must come before the addition, which a huge count from a typed phrase could overflow.
    if (days > WIDEST_SPAN || days < -WIDEST_SPAN)
        return from;
    auto result = sys_days(from) + std::chrono::days(days);
    return in_span(result) ? Date(result) : from;
}

Date next_weekday(Date date, Weekday weekday)
{
    // Weekday subtraction wraps to 0..6: Friday to Monday is 3. Zero means the same weekday, which
    // has to move a full week.
    auto ahead = (weekday - Weekday(sys_days(date))).count();
    return add_days(date, ahead == 0 ? 7 : ahead);
}

// ---- Tokens ----

namespace {

// A token stands at the start, after white space or after "(".
bool may_open_token(std::string_view text, std::size_t at)
{
    if (at == 0)
        return true;
    // "mail@due(2026-03-14)" is no token, because a letter stands before the "@".
    char32_t before = unicode::chars::before(text, at);
    return before == '(' || unicode::chars::is_white_space(before);
}

}

std::optional<DateToken> date_token_at(std::string_view text, std::size_t at)
{
    if (at >= text.size() || !may_open_token(text, at))
        return std::nullopt;
    auto rest = text.substr(at + 1);
    TokenKind kind = TokenKind::Due;
    std::size_t open = 0;
    if (base::starts_with_ignoring_ascii_case(rest, "due(")) {
        open = 4;
    } else if (base::starts_with_ignoring_ascii_case(rest, "done(")) {
        kind = TokenKind::Done;
        open = 5;
    } else {
        return std::nullopt;
    }
    auto close = rest.find(')', open);
    if (close == std::string_view::npos)
        return std::nullopt;
    auto date = parse_iso_date(unicode::chars::trim(rest.substr(open, close - open)));
    if (!date)
        return std::nullopt;
    // `close` counts from `at + 1`. For "@due(2026-03-14)" at 0 it is 14, so the end is 16.
    return DateToken { at, at + 1 + close + 1, kind, *date };
}

std::string strip_date_tokens(std::string_view text)
{
    std::string kept;
    std::size_t copied = 0;
    std::size_t search = 0;
    while (search < text.size()) {
        auto const* found = static_cast<char const*>(std::memchr(text.data() + search, '@', text.size() - search));
        if (!found)
            break;
        auto at = static_cast<std::size_t>(found - text.data());
        search = at + 1;
        // Tokens are judged in the original text, so one directly after another's ")" is kept. An
        // "@" that opens no token moves only `search`, and its text is copied later.
        if (auto token = date_token_at(text, at)) {
            kept.append(text.substr(copied, token->start - copied));
            copied = token->end;
            search = token->end;
        }
    }
    kept.append(text.substr(copied));
    std::string out;
    for (auto word : unicode::chars::words(kept)) {
        if (!out.empty())
            out += ' ';
        out.append(word);
    }
    return out;
}

}
