#pragma once

// The desktop's notifications (org.freedesktop.Notifications on the session bus) and
// the count on the program's launcher entry (com.canonical.Unity.LauncherEntry), for
// the daily reminder of due todos.

#include "kit/core/task.hpp"

#include <cstddef>
#include <string>

namespace platform::notifications {

// The desktop entry the notifications and the count belong to.
inline constexpr char const* DESKTOP_ENTRY = "tovra";

// Shows a notification with a title and a body, from the main thread; the task yields
// whether the service took it (false: no session bus, no service, an error). A click
// on a notification shown sends a request to `platform::reminder_clicks`.
kit::core::Task<bool> show(std::string title, std::string body);

// The count on the launcher entry, hidden at 0. A desktop without such an entry hears
// nothing of it.
kit::core::Effect show_due_count(std::size_t count);

}
