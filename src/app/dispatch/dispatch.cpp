#include "app/dispatch/dispatch.hpp"

#include "app/state/handlers.hpp"

namespace app::dispatch {

// A case per listed kind, so no kind goes without its handler. Payloads are passed on by
// reference and need only their declarations: a change to one payload does not rebuild
// this file.
Task run(App& app, Message message)
{
    switch (message.kind()) {
#define MESSAGE_KIND(Name) \
    case MessageKind::Name: \
        return handle(app, std::move(message.get<msg::Name>()));
#include "app/base/message_kinds.inc"
    }
    return Task::none();
}

}
