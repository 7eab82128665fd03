#pragma once

#include "app/base/message.hpp"
#include "kit/core/event.hpp"

#include <optional>

namespace app {

// The message of a window, keyboard or pointer event, as the event filter passes it:
// keys a widget captured are dropped, except Escape and the arrows.
std::optional<Message> event_to_message(kit::core::Event const& event, kit::core::Status status, kit::core::WindowId window);

}
