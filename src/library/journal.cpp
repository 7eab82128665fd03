#include "library/journal.hpp"

#include "base/paths.hpp"

#include <algorithm>
#include <fmt/format.h>

namespace library::journal {

namespace {

using settings::DateFormat;

constexpr DateFormat OFFERED_FORMATS[] { DateFormat::YearMonthDay, DateFormat::DayMonthYearDots, DateFormat::DayMonthYear, DateFormat::MonthDayYear };

bool is_blank(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; });
}

// Every occurrence, left to right; the replacement is not searched again.
std::string replace_all(std::string_view text, std::string_view placeholder, std::string_view value)
{
    std::string out;
    std::size_t from = 0;
    for (auto at = text.find(placeholder); at != std::string_view::npos; at = text.find(placeholder, from)) {
        out.append(text.substr(from, at - from));
        out.append(value);
        from = at + placeholder.size();
    }
    out.append(text.substr(from));
    return out;
}

}

std::string clock_text(unsigned hour, unsigned minute, char separator)
{
    return fmt::format("{:02}{}{:02}", hour, separator, minute);
}

std::string entry_text(std::string_view template_text, std::string_view date, std::string_view time)
{
    auto text = replace_all(is_blank(template_text) ? DEFAULT_TEMPLATE : template_text, "{{date}}", date);
    text = replace_all(text, "{{title}}", date);
    text = replace_all(text, "{{time}}", time);
    if (!text.ends_with('\n'))
        text.push_back('\n');
    return text;
}

std::string quick_note_title(std::string_view date, unsigned hour, unsigned minute)
{
    return fmt::format("{} {}", date, clock_text(hour, minute, '.'));
}

bool put_first(std::vector<std::filesystem::path>& journals, std::filesystem::path const& folder)
{
    if (!journals.empty() && base::paths::same(journals.front(), folder))
        return false;
    std::erase_if(journals, [&](auto const& path) { return base::paths::same(path, folder); });
    journals.insert(journals.begin(), folder);
    return true;
}

std::vector<EntryName> entry_names(std::chrono::year_month_day date, DateFormat chosen)
{
    using namespace std::chrono;
    std::vector<EntryName> names { { settings::format(date, chosen), false } };
    // Day and month swapped: the one other date a title in these formats can name.
    year_month_day const swapped { date.year(), month(static_cast<unsigned>(date.day())), day(static_cast<unsigned>(date.month())) };
    bool const can_swap = swapped.ok() && swapped != date;
    for (auto format : OFFERED_FORMATS) {
        auto title = settings::format(date, format);
        if (std::any_of(names.begin(), names.end(), [&](EntryName const& name) { return name.title == title; }))
            continue;
        bool const shared = can_swap && std::any_of(std::begin(OFFERED_FORMATS), std::end(OFFERED_FORMATS), [&](DateFormat other) { return settings::format(swapped, other) == title; });
        names.push_back({ std::move(title), shared });
    }
    return names;
}

}
