#include "app/app.hpp"
#include "app/command/handlers.hpp"
#include "app/dispatch/dispatch.hpp"
#include "app/command_palette/app.hpp"
#include "app/todos/pane.hpp"
#include "app/todos/writing.hpp"

namespace app {

Task App::update(Message message)
{
    auto const kind = message.kind();
    Task task = dispatch(*this, std::move(message));
    task = Task::batch(std::move(task), command::start_waiting_saves(*this));
    if (!side_tasks.empty()) {
        side_tasks.push_back(std::move(task));
        task = Task::batch(std::exchange(side_tasks, {}));
    }
    // Bursts of these change nothing that the refresh derives.
    if (kind == MessageKind::ModifiersChanged || kind == MessageKind::Tick || kind == MessageKind::GraphStepped)
        return task;
    refresh_unsaved_paths();
    trail::refresh(*this);
    todos::refresh_todo_being_written(*this);
    refresh_sidebar(std::chrono::steady_clock::now());
    todos::refresh_lists(*this);
    command_palette::refresh(*this);
    return task;
}

}
