// The due-date picker: the choices for the typed phrase and a month calendar.
#include "kit/widget/button.hpp"
#include "kit/widget/container.hpp"
#include "kit/widget/flex.hpp"
#include "kit/widget/text.hpp"
#include "kit/widget/text_input.hpp"
#include "note/doc/doc_view.hpp"
#include "note/view/parts.hpp"

#include <fmt/format.h>

#include <array>
#include <chrono>

namespace note::view {

namespace {

using namespace kit::widget;
using namespace std::chrono;
using dates::Date;
using dates::DueChoice;
using dates::DueChoiceKind;
using theme::ColorRole;
using Tag = NoteMessage::Tag;

// The side of a day cell. The calendar's header is seven of these wide, 224, which keeps it in
// line with the weeks below.
constexpr float CELL = 32;
// In calendar order, as month_name indexes it with the month number less one.
constexpr std::array<char const*, 12> MONTHS { "January", "February", "March", "April", "May", "June", "July", "August", "September",
    "October", "November", "December" };
// Monday comes first to match monday_index; another week start is handled by shifting the index,
// not by reordering this.
constexpr std::array<char const*, 7> WEEKDAYS { "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday" };

kit::AnyMessage due(DueMenuMessage m)
{
    NoteMessage n { Tag::DueMenu };
    n.due_menu = std::move(m);
    return message(std::move(n));
}

// Monday 0 … Sunday 6.
unsigned monday_index(Date date)
{
    // The ISO encoding runs from 1 for Monday to 7 for Sunday, so the result fits WEEKDAYS
    // directly.
    return weekday(sys_days(date)).iso_encoding() - 1;
}

// The first letters of the month's name: 3 gives "Sep", and 9, the length of the longest name,
// gives any month in full. The date's month must be 1 to 12, since the table is indexed without a
// check.
std::string month_name(Date date, std::size_t letters)
{
    return std::string(MONTHS[static_cast<unsigned>(date.month()) - 1]).substr(0, letters);
}

// The weekday for a date within the coming week, else month and day.
std::string date_hint(Date date, Date today)
{
    // Counting through sys_days gives true day distances across month and year ends.
    auto const days = (sys_days(date) - sys_days(today)).count();
    // Stops at 6 because day 7 falls on today's weekday again. With today a Wednesday, today gives
    // "Wed", the next Tuesday "Tue", and the Wednesday after it month and day.
    if (days >= 0 && days <= 6)
        return std::string(WEEKDAYS[monday_index(date)]).substr(0, 3);
    return fmt::format("{} {}", month_name(date, 3), static_cast<unsigned>(date.day()));
}

kit::Element choice_row(doc::DueMenu const& menu, DueChoice const& choice, std::size_t position)
{
    auto const& m = menu.menu;
    // Empty when the choice stands for no date; the hint below then stays blank.
    auto const date = dates::due_choice_date(choice, m.today, m.week_start);
    // The look of each choice other than Today and NoDate, which replace both values below.
    Icon icon = Icon::Recent;
    ColorRole colour = ColorRole::Accent;
    if (choice.kind == DueChoiceKind::Today) {
        icon = Icon::Favorite;
        colour = ColorRole::B5;
    } else if (choice.kind == DueChoiceKind::NoDate) {
        icon = Icon::Close;
        colour = ColorRole::Comment;
    }
    std::string const label = choice.kind == DueChoiceKind::Date ? dates::relative_day_label(choice.date, m.today) : std::string(choice.label());
    // A Date choice already names its day in the label, so it gets no hint.
    std::string const hint = choice.kind == DueChoiceKind::Date || !date ? std::string() : date_hint(*date, m.today);
    auto glyph = container(kit::widget::text(std::string(ui::icons::glyph(icon))).font(ui::icons::FONT).size(15).line_height(relative(1.0f)).color(role(colour)))
                     .width(kit::Length(24))
                     .align_x(kit::Alignment::Center);
    auto content = row(std::move(glyph), kit::widget::text(label).size(13).line_height(relative(1.3f)).width(kit::Fill),
        kit::widget::text(hint).size(12).line_height(relative(1.3f)).color(role(ColorRole::Comment)))
                       .spacing(8)
                       .width(kit::Fill)
                       .align_y(kit::Alignment::Center);
    // The style callback runs after this function returns, so it captures this flag by value
    // rather than reaching into the menu.
    bool const highlighted = position == m.selected;
    // A press sends the row's position in the list of choices, not the choice itself, so the list
    // must keep its order until the message is handled.
    return button(std::move(content))
        .width(kit::Fill)
        .padding({ 6, 8 })
        .style([highlighted](kit::Theme const&, ui::style::ButtonStatus status) { return menu_row_style(highlighted, status); })
        .on_press(due({ DueMenuMessage::Kind::Choose, {}, position }));
}

kit::Element month_button(char const* glyph, std::int8_t step)
{
    return button(kit::widget::text(glyph).size(15).line_height(relative(1.3f))).padding({ 0, 8 }).style(ui::style::ghost_button).on_press(due({ DueMenuMessage::Kind::Month, {}, 0, {}, step }));
}

kit::Element day_cell(Date day, doc::DueMenu const& menu, std::optional<Date> highlighted)
{
    auto const& m = menu.menu;
    bool const is_today = day == m.today;
    // Days of the neighbouring months fill out the grid; they are dimmed but can still be picked
    // if they are not past.
    bool const outside = day.month() != menu.shown_month.month() || day.year() != menu.shown_month.year();
    auto number = kit::widget::text(std::to_string(static_cast<unsigned>(day.day())))
                      .size(12)
                      .line_height(relative(1.3f))
                      .font(inter(is_today ? text::WEIGHT_SEMIBOLD : text::WEIGHT_NORMAL))
                      .color(role(is_today ? ColorRole::Accent : outside ? ColorRole::Comment : ColorRole::Text));
    auto cell = container(std::move(number)).width(kit::Length(CELL)).height(kit::Length(CELL)).align_x(kit::Alignment::Center).align_y(kit::Alignment::Center);
    // A past day stays a bare cell without a button, so it can't be pressed. Today itself passes
    // and can be picked.
    if (sys_days(day) < sys_days(m.today))
        return cell;
    // An empty optional equals no date, so without a highlighted date no cell is lit.
    bool const lit = highlighted == day;
    return button(std::move(cell))
        .padding(0)
        .style([lit](kit::Theme const&, ui::style::ButtonStatus status) { return menu_row_style(lit, status); })
        .on_press(due({ DueMenuMessage::Kind::Pick, {}, 0, day }));
}

kit::Element calendar(doc::DueMenu const& menu)
{
    auto const& m = menu.menu;
    // Must be the first day of its month: the grid is laid out from the week holding this date.
    Date const first = menu.shown_month;
    // Counted from Monday as 0, the same scale as monday_index, so the two can be subtracted
    // below.
    unsigned const start = m.week_start.iso_encoding() - 1;
    auto title = kit::widget::text(fmt::format("{} {}", month_name(first, 9), static_cast<int>(first.year())))
                     .font(inter(text::WEIGHT_SEMIBOLD))
                     .size(13)
                     .line_height(relative(1.3f))
                     .width(kit::Fill);
    auto header = row(month_button("\u2039", -1), std::move(title), month_button("\u203a", 1)).padding({ 2, 8 }).width(kit::Length(7 * CELL)).align_y(kit::Alignment::Center);
    Row initials;
    for (unsigned i = 0; i < 7; ++i) {
        // With weeks starting on Sunday, start is 6: i = 0 takes entry 6, Sunday, and i = 1 wraps
        // round to entry 0, Monday.
        std::string const letter(1, WEEKDAYS[(i + start) % 7][0]);
        initials.push_back(container(kit::widget::text(letter).size(11).line_height(relative(1.3f)).color(role(ColorRole::Comment))).width(kit::Length(CELL)).align_x(kit::Alignment::Center));
    }
    std::optional<Date> highlighted;
    // With no choices even a selection of 0 is out of range, so the check must come before the
    // lookup.
    if (m.selected < m.choices.size())
        highlighted = dates::due_choice_date(m.choices[m.selected], m.today, m.week_start);
    Column weeks;
    weeks.push_back(std::move(header));
    weeks.push_back(std::move(initials));
    // Steps back to the start of the week holding the 1st. For a 1st on Wednesday (2) and weeks
    // from Sunday (6), (2 + 7 - 6) % 7 = 3 days back. Adding 7 first keeps the unsigned
    // subtraction from wrapping below zero.
    sys_days day = sys_days(first) - days((monday_index(first) + 7 - start) % 7);
    // Always six weeks, the next month's first days after the last: every month is as
    // tall, so paging never moves the arrows under the pointer onto a day.
    for (int week = 0; week < 6; ++week) {
        Row cells;
        // The day runs on across the rows without a reset, so the six weeks are 42 days in
        // sequence.
        for (int i = 0; i < 7; ++i, day += days(1))
            cells.push_back(day_cell(Date(day), menu, highlighted));
        weeks.push_back(std::move(cells));
    }
    return container(std::move(weeks).spacing(2).align_x(kit::Alignment::Center)).center_x();
}

}

std::optional<kit::Element> due_picker_view(doc::DocView const& view)
{
    if (!view.due_menu)
        return std::nullopt;
    doc::DueMenu const& menu = *view.due_menu;
    // The field shows the query held in the menu state. An edit only sends a Query message, and
    // the new text appears once that state has changed and the view is built again.
    auto input = text_input("Due\u2026", menu.menu.query)
                     .id(view.due_menu_id)
                     .size(14)
                     .padding({ 8, 10 })
                     .width(kit::Fill)
                     .on_input([](std::string text) { return due({ DueMenuMessage::Kind::Query, std::move(text) }); })
                     .on_submit(due({ DueMenuMessage::Kind::Submit }));
    Column rows;
    // The index goes along as the row's position, which is both compared with the selection and
    // sent on a press.
    for (std::size_t i = 0; i < menu.menu.choices.size(); ++i)
        rows.push_back(choice_row(menu, menu.menu.choices[i], i));
    if (menu.menu.choices.empty())
        rows.push_back(empty_menu_text("Type a date, like \u201cfri\u201d or \u201coct 20\u201d"));
    auto body = column(std::move(input), std::move(rows).spacing(2).width(kit::Fill), calendar(menu)).spacing(6).width(kit::Fill);
    return popup_box(container(std::move(body)).width(kit::Length(280 - 12)), 6);
}

}
