#pragma once

#include "app/base/message.hpp"

namespace app {

struct App;

// The central dispatch: runs the one handler of the message's kind and returns its
// task. Handlers may dispatch a new message themselves and return its task.
Task dispatch(App& app, Message message);

}
