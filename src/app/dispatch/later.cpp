#include "app/app.hpp"
#include "app/dispatch/handlers.hpp"

#include "app/msg/checked_todo_expired.hpp"
#include "app/msg/close_map_answered.hpp"
#include "app/msg/close_note_answered.hpp"
#include "app/msg/close_tab_requested.hpp"
#include "app/msg/map_loaded_for_new_window.hpp"
#include "app/msg/map_saved.hpp"
#include "app/msg/map_saved_for_close.hpp"
#include "app/msg/note_save_as_chosen.hpp"
#include "app/msg/note_saved.hpp"
#include "app/msg/pane_resized.hpp"
#include "app/msg/pointer_event.hpp"
#include "app/msg/reminders_tick.hpp"
#include "app/msg/tab_hovered.hpp"
#include "app/msg/tab_pressed.hpp"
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
