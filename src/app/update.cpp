#include "app/state/app.hpp"
#include "app/command/handlers.hpp"
#include "app/dispatch/dispatch.hpp"
#include "app/command_palette/update.hpp"
#include "app/todos/update.hpp"
#include "app/todos/writing.hpp"
#include "app/trail/trail.hpp"
#include "app/unsaved/store.hpp"
#include "app/split/split.hpp"
#include "app/dispatch/sidebar.hpp"
#include "app/document/document.hpp"

namespace app {

Task App::update(Message message)
{
    auto const kind = message.kind();
    auto const focused_before = split::focused_panes(*this);
    document::begin_acting_on_notes(*this);
    Task task = dispatch::run(*this, std::move(message));
    // A click gave the keyboard to what it pressed already; the keyboard follows every
    // other move of the focus, before what the update itself focuses.
    if (kind != MessageKind::PaneClicked)
        task = Task::batch(split::keyboard_follows_focus(*this, focused_before), std::move(task));
    task = Task::batch(std::move(task), command::start_waiting_saves(*this), document::follow_shared_notes(*this));
    if (!side_tasks.empty()) {
        side_tasks.push_back(std::move(task));
        task = Task::batch(std::exchange(side_tasks, {}));
    }
    // Bursts of these change nothing that the refresh derives.
    if (kind == MessageKind::ModifiersChanged || kind == MessageKind::Tick || kind == MessageKind::GraphStepped)
        return task;
    unsaved::refresh_paths(*this);
    trail::refresh(*this);
    todos::refresh_todo_being_written(*this);
    dispatch::refresh_sidebar(*this, std::chrono::steady_clock::now());
    todos::refresh_lists(*this);
    command_palette::refresh(*this);
    return task;
}

}
