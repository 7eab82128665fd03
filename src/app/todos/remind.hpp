#pragma once

// The daily reminder of the todos that are due, and the count of them that the
// platform may show on the application's icon.

#include "app/indexes/todo_index.hpp"
#include "app/todos/model/reminders.hpp"
#include "app/base/message.hpp"
#include "dates/dates.hpp"

#include <string>
#include <vector>

namespace app {
struct App;
}

namespace app::msg {
struct ReminderAnswered;
}

namespace app::todos {

// The unchecked todos due today or earlier, earliest first, in index order among
// equal dates.
std::vector<library::todos::Todo const*> due_todos(indexes::TodoIndex const& index, dates::Date today);

// The reminder's texts for a non-empty list of due todos.
Reminder reminder_text(std::vector<library::todos::Todo const*> const& due, dates::Date today);

// The local date and hour of the day now.
struct LocalNow {
    dates::Date today;
    int hour { 0 };
};
LocalNow local_now();

// Tells the platform the due count when it changed and, once a day from 09:00, hands
// the reminder to the desktop; nothing before the first scan. The day is stored in the
// settings once the reminder was shown: by the desktop, else in the window.
Task remind_due_todos(App& app);
Task remind_due_todos_at(App& app, LocalNow now);

// The desktop's answer: the day is stored; a reminder it did not show is shown in the
// window brought forward.
Task reminder_answered(App& app, msg::ReminderAnswered answer);
// A click on the reminder, on the desktop or in the window: its window comes forward
// with the Todos view.
Task reminder_clicked(App& app);

}
