#pragma once

#include "app/message.hpp"

namespace app {

struct App;

namespace whats_new {

// Closes the dialog the user dismissed and gives the keyboard back to the document
// chooser of the pane it covered, when that pane shows one.
[[nodiscard]] Task dismiss(App& app);

}

}
