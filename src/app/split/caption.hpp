#pragma once

// The caption the application draws over the top of every window: the minimize,
// maximize or restore, and close buttons at the right end.

#include "app/base/pane_address.hpp"
#include "kit/element.hpp"

#include <array>
#include <cstdint>
#include <span>

namespace app {
struct Window;
}

namespace app::split {

enum class CaptionButton : std::uint8_t { Minimize = 0, Maximize = 1, Close = 2, Empty = 255 };

// Six places: the left end's three, then the right end's three.
std::array<CaptionButton, 6> caption_layout();

// A row without spacing of the buttons of the non-empty places.
kit::Element caption_buttons(std::span<CaptionButton const> places, WindowId id, Window const& window, bool focused);

// As wide as the window and 52 high: the left buttons, free space, the right buttons.
kit::Element caption_bar(WindowId id, Window const& window, bool focused);

}
