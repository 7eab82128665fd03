#pragma once

// The daily reminder of the todos that are due, and the count of them that the
// platform may show on the application's icon.

#include "app/indexes/todo_index.hpp"
#include "app/base/message.hpp"
#include "dates/dates.hpp"

#include <string>
#include <vector>

namespace app {
struct App;
}

namespace app::todos {

// The unchecked todos due today or earlier, earliest first, in index order among
// equal dates.
std::vector<library::todos::Todo const*> due_todos(indexes::TodoIndex const& index, dates::Date today);

struct Reminder {
    std::string title;
    std::string body;

    bool operator==(Reminder const&) const = default;
};
// The reminder's texts for a non-empty list of due todos.
Reminder reminder_text(std::vector<library::todos::Todo const*> const& due, dates::Date today);

// The local date and hour of the day now.
struct LocalNow {
    dates::Date today;
    int hour { 0 };
};
LocalNow local_now();

// Tells the platform the due count when it changed and, once a day from 09:00, shows
// the reminder and stores the day in the settings; nothing before the first scan.
Task remind_due_todos(App& app);
Task remind_due_todos_at(App& app, LocalNow now);

}
