#pragma once

#include "kit/fwd.hpp"
#include "kit/core/event.hpp"

#include <QString>
#include <Qt>

#include <cstdint>

namespace kit::keys {

// The physical key of an XKB keycode (evdev code + 8, as X11 and Wayland give it).
keyboard::Code code_from_xkb(std::uint32_t keycode);

keyboard::Modifiers modifiers_from_qt(Qt::KeyboardModifiers);

// A key press as the kit reports it. Qt gives the shifted symbol as the key and no
// unmodified key; the unmodified one is looked up at level 0 of the keyboard layout.
// `time` is the press's time on the X server, which tells a rebound key's press.
keyboard::KeyPressed translate(int qt_key, QString const& text, std::uint32_t native_scan_code, std::uint64_t time, Qt::KeyboardModifiers, bool repeat);

}
