#include "app/app.hpp"
#include "app/dispatch/handlers.hpp"

#include "app/messages/checked_todo_expired.hpp"
#include "app/messages/close_map_answered.hpp"
#include "app/messages/close_note_answered.hpp"
#include "app/messages/close_tab_requested.hpp"
#include "app/messages/map_loaded_for_new_window.hpp"
#include "app/messages/map_saved.hpp"
#include "app/messages/map_saved_for_close.hpp"
#include "app/messages/note_save_as_chosen.hpp"
#include "app/messages/note_saved.hpp"
#include "app/messages/pane_resized.hpp"
#include "app/messages/pointer_event.hpp"
#include "app/messages/reminders_tick.hpp"
#include "app/messages/tab_hovered.hpp"
#include "app/messages/tab_pressed.hpp"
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
