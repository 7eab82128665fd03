#pragma once

#include "app/base/message.hpp"

namespace app {
struct App;
}

namespace app::dispatch {

// The central dispatch: runs the one handler of the message's kind and returns its
// task. Only `App::update` calls it: a handler that needs another message returns it
// as a task's message (`Task::done`), so the folder order keeps every other caller out.
Task run(App& app, Message message);

}
