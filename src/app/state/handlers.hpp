#pragma once

// One handler per message kind of app/base/message_kinds.inc; `dispatch::run`
// (app/dispatch/dispatch.cpp) calls the one the kind names. Payloads are only declared
// (app/base/message.hpp), so a handler's file includes just the payloads it reads.

#include "app/base/message.hpp"

namespace app {

struct App;

#define MESSAGE_KIND(Name) Task handle(App&, msg::Name&&);
#include "app/base/message_kinds.inc"

}
