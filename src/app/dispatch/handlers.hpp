#pragma once

// One handler per message kind of app/message_kinds.inc; `dispatch` (dispatch.cpp) calls
// the one the kind names. Payloads are only declared (message.hpp), so a handler's file
// includes just the payloads it reads.

#include "app/message.hpp"

namespace app {

struct App;

#define MESSAGE_KIND(Name) Task handle(App&, msg::Name&&);
#include "app/message_kinds.inc"

}
