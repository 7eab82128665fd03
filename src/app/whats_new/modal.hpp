#pragma once

#include "app/base/message.hpp"

namespace app {

struct App;

namespace whats_new {

// Closes the dialog the user dismissed and gives the keyboard back to the pane it
// covered: its document chooser or its note.
[[nodiscard]] Task dismiss(App& app);

}

}
