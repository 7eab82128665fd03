#pragma once

// While a menu is open it takes the keys: the widget that held the keyboard lets go
// when the menu opens and has it back when the menu closes, whichever menu it is.

#include "app/base/message.hpp"
#include "app/base/pane_address.hpp"

#include <cstdint>

namespace app {

struct App;

namespace context_menu {

// What took the keyboard: a menu, or the palette; each gives it back on its own.
enum class KeysTakenBy : std::uint8_t {
    Menu,
    Palette,
};

// The task that takes the keyboard from whatever widget holds it, for a menu (or the
// palette) just opened in the window; the answer notes that widget in the window.
Task take_keys(WindowId window, KeysTakenBy taker = KeysTakenBy::Menu);

// After the window's menu closed: the task that gives the keyboard back to the widget
// the menu took it from; none when it took it from none.
Task give_back_keys(App& app, WindowId window);

}

}
