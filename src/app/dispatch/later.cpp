#include "app/state/app.hpp"
#include "app/state/handlers.hpp"

#include "app/base/msg/checked_todo_expired.hpp"
#include "app/base/msg/close_map_answered.hpp"
#include "app/base/msg/close_note_answered.hpp"
#include "app/base/msg/close_tab_requested.hpp"
#include "app/base/msg/map_loaded_for_new_window.hpp"
#include "app/base/msg/map_saved.hpp"
#include "app/base/msg/map_saved_for_close.hpp"
#include "app/base/msg/note_save_as_chosen.hpp"
#include "app/base/msg/note_saved.hpp"
#include "app/base/msg/pane_resized.hpp"
#include "app/base/msg/pointer_event.hpp"
#include "app/base/msg/reminders_tick.hpp"
#include "app/base/msg/tab_hovered.hpp"
#include "app/base/msg/tab_pressed.hpp"
#include "app/todos/remind.hpp"
#include "app/todos/update.hpp"

// Kinds whose handlers come with the subsystems that own them; until then each does
// nothing.

namespace app {

Task handle(App& app, msg::CheckedTodoExpired&& m)
{
    todos::on_todo_settled(app, m.path, m.key, std::chrono::steady_clock::now());
    return Task::none();
}

Task handle(App& app, msg::RemindersTick&&)
{
    return todos::remind_due_todos(app);
}

}
