#pragma once

// Storing unsaved work: what the windows show that holds unsaved changes.

#include "app/state/window.hpp"

#include <map>
#include <optional>

namespace app::unsaved {

// The document the window's focused pane shows, when it holds unsaved changes.
std::optional<Path> window_document(std::map<WindowId, Window> const& windows, WindowId window);

}
