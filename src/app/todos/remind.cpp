#include "app/todos/remind.hpp"

#include "app/state/app.hpp"
#include "app/state/handlers.hpp"
#include "app/base/msg/reminder.hpp"
#include "app/base/msg/reminders_tick.hpp"
#include "app/todos/update.hpp"
#include "dates/local_clock.hpp"
#include "kit/core/task.hpp"
#include "platform/notifications.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>

namespace app::todos {

namespace {

// From this hour of the local day a reminder may be shown.
constexpr int REMINDER_HOUR = 9;
// The body names this many todos and counts the rest.
constexpr std::size_t NAMED_IN_BODY = 3;

// The result is compared as text with the stored reminded_on and with asking, so a change of
// format would make a day already reminded look new.
std::string iso_text(dates::Date date)
{
    return fmt::format("{:04}-{:02}-{:02}", static_cast<int>(date.year()), static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
}

// "%B %-d": the full English month name and the day without a leading zero.
std::string month_day(dates::Date date)
{
    static constexpr std::array<std::string_view, 12> MONTHS { "January", "February", "March", "April", "May", "June", "July", "August",
        "September", "October", "November", "December" };
    auto month = static_cast<unsigned>(date.month());
    // Maps months 1 to 12 onto indexes 0 to 11: January gives 12 % 12 = 0, December 23 % 12 = 11.
    // The remainder also keeps an invalid month inside the array.
    return fmt::format("{} {}", MONTHS[(month + 11) % 12], static_cast<unsigned>(date.day()));
}

}

// The pointers lead into the lists held by the index. A check replaces a note's list with a copy,
// so use them before the index changes.
std::vector<library::todos::Todo const*> due_todos(indexes::TodoIndex const& index, dates::Date today)
{
    std::vector<library::todos::Todo const*> due;
    for (auto const& file : index.notes_with_todos) {
        if (!file.todos)
            continue;
        for (auto const& todo : *file.todos) {
            if (!todo.checked && todo.due && *todo.due <= today)
                due.push_back(&todo);
        }
    }
    std::stable_sort(due.begin(), due.end(), [](auto const* a, auto const* b) { return *a->due < *b->due; });
    return due;
}

Reminder reminder_text(std::vector<library::todos::Todo const*> const& due, dates::Date today)
{
    auto const n = due.size();
    if (n == 1) {
        auto const& todo = *due.front();
        if (*todo.due < today)
            return { fmt::format("Overdue since {}", month_day(*todo.due)), todo.text };
        return { "Due today", todo.text };
    }
    auto overdue = static_cast<std::size_t>(std::count_if(due.begin(), due.end(), [&](auto const* t) { return *t->due < today; }));
    Reminder reminder;
    reminder.title = overdue > 0 ? fmt::format("{} todos due, {} overdue", n, overdue) : fmt::format("{} todos due today", n);
    for (std::size_t i = 0; i < n && i < NAMED_IN_BODY; ++i) {
        if (i > 0)
            reminder.body += ", ";
        reminder.body += due[i]->text;
    }
    if (n > NAMED_IN_BODY)
        reminder.body += fmt::format(" and {} more", n - NAMED_IN_BODY);
    return reminder;
}

LocalNow local_now()
{
    auto const now = dates::local_now();
    return { now.date, static_cast<int>(now.hour) };
}

Task remind_due_todos(App& app)
{
    return remind_due_todos_at(app, local_now());
}

Task remind_due_todos_at(App& app, LocalNow now)
{
    if (!app.todo_index.scanned_once)
        return Task::none();
    // With reminders off the list is empty, so a count told earlier is taken back to 0 below and
    // no reminder leaves.
    auto due = app.settings.reminders_off ? std::vector<library::todos::Todo const*> {} : due_todos(app.todo_index, now.today);
    std::vector<Task> tasks;
    if (due.size() != app.reminders.told_due) {
        app.reminders.told_due = due.size();
        tasks.emplace_back(platform::notifications::show_due_count(due.size()));
    }
    auto today = iso_text(now.today);
    if (!due.empty() && now.hour >= REMINDER_HOUR && app.settings.reminded_on != today && app.reminders.asking != today) {
        app.reminders.asking = today;
        auto reminder = reminder_text(due, now.today);
        // The callback owns copies of the texts, because the pointers in due may be stale when the
        // answer arrives.
        tasks.push_back(platform::notifications::show(reminder.title, reminder.body).map([today, reminder](bool shown) {
            return Message(msg::ReminderAnswered { today, reminder.title, reminder.body, shown });
        }));
    }
    return Task::batch(std::move(tasks));
}

Task reminder_answered(App& app, msg::ReminderAnswered answer)
{
    // A late answer for an earlier day must not clear the request still out for today.
    if (app.reminders.asking == answer.day)
        app.reminders.asking.reset();
    if (!answer.shown) {
        auto const window = app.window_to_raise();
        // With no window to show it in, the day is not used up.
        if (!window)
            return Task::none();
        app.reminders.notice = Reminder { std::move(answer.title), std::move(answer.body) };
        app.reminders.notice_window = *window;
    }
    app.settings.reminded_on = std::move(answer.day);
    return app.save_settings();
}

Task reminder_clicked(App& app)
{
    app.reminders.notice.reset();
    auto const window = app.window_to_raise();
    auto const address = window ? app.focused_pane(*window) : std::nullopt;
    if (!address)
        return Task::none();
    auto show = update(app, *address, TodosMessage { TodosMessage::ShowTodos {} });
    return Task::batch(Task(kit::core::window::restore_and_raise(address->window)), std::move(show));
}

}

namespace app {

Task handle(App& app, msg::RemindersTick&&)
{
    return todos::remind_due_todos(app);
}

Task handle(App& app, msg::ReminderAnswered&& m)
{
    return todos::reminder_answered(app, std::move(m));
}

Task handle(App& app, msg::ReminderClicked&&)
{
    return todos::reminder_clicked(app);
}

Task handle(App& app, msg::ReminderDismissed&&)
{
    // The day was stored when the notice was set, so closing it does not bring it back the same
    // day.
    app.reminders.notice.reset();
    return Task::none();
}

}
