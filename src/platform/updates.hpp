#pragma once

// The update checks as the program runs them: each on a thread of its own that
// nobody waits for, its dialogs shown on the main thread without an owner.

#include "kit/core/task.hpp"
#include "platform/updates/offer.hpp"

namespace platform::updates {

// The settings from the environment, the native dialogs, the desktop's opener, the
// quit request, the running executable and the folders of the local data folder.
Services system_services();

// The tasks that start a check on a thread of its own when the runtime runs them:
// the manual check (every use starts one more) and the automatic one.
kit::core::Effect spawn_check();
kit::core::Effect start_automatic_check();

}
