#pragma once

// The daily reminder shown in the window when no notification service took it.

#include "app/base/message.hpp"
#include "kit/element.hpp"

#include <optional>

namespace app {
struct App;
}

namespace app::todos {

// The reminder over the window's top right, when this window shows it: a press on it
// opens the Todos view, its close button puts it away.
std::optional<kit::Element> reminder_notice_layer(App const& app, WindowId window);

}
