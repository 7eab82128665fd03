#pragma once

#include "kit/core/id.hpp"

#include <cstdint>

namespace platform::title_bar {

// What a title bar event reports: the window's maximized state, or the maximize
// button's hover.
enum class EventKind : std::uint8_t { Maximized = 0, MaximizeHovered = 1 };

struct TitleBarEvent {
    kit::core::WindowId window;
    EventKind kind;
    bool value;
};

}
