#pragma once

// The App's one modal slot: What's New over one window.

#include "app/base/message.hpp"
#include "app/base/pane_address.hpp"
#include "app/whats_new/model/whats_new.hpp"

namespace app {

struct App;

namespace whats_new {

// What's New over the window, in place of any modal open; closing empties the slot.
void open(App& app, WhatsNew modal);
void close(App& app);
// Closes the dialog the user dismissed and gives the keyboard back to the pane it
// covered: its document chooser or its note.
[[nodiscard]] Task dismiss(App& app);
// The whats-new command: closes What's New over the window, else shows it there.
Task toggle(App& app, WindowId window);

}

}
