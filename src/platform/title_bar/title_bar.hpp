#pragma once

// The title bar that the application draws itself on a frameless window. The
// platform side lets the window be resized from bands along its edges (the top one
// too, above the caption buttons) and reports the window's maximized state to the
// application, whose caption shows the matching glyph.

#include "kit/core/id.hpp"
#include "kit/core/message.hpp"
#include "kit/cursor.hpp"
#include "kit/element.hpp"
#include "platform/title_bar/event.hpp"

#include <cstdint>
#include <functional>

namespace platform::title_bar {

inline constexpr float CAPTION_HEIGHT = 52;
inline constexpr float CAPTION_BUTTON_WIDTH = 46;
// The resize bands along a restored window's edges, in logical pixels.
inline constexpr float RESIZE_BAND = 8;

// Hands the event to the application's stream, or keeps it until one starts.
void send_event(TitleBarEvent event);

// Once per window, on the main thread, with its native handle: the edge bands and
// the maximized reports (the first at once). A handle of no window does nothing.
void install(kit::core::WindowId window, std::uintptr_t native_window);

// Which edges a press at a point of a window of `size` resizes, as the bands give
// them; none inside, anywhere on a maximized window, or where the content draws a
// scroll bar (asked of `content_at` only inside a band): a bar along the window's
// edge is dragged wherever it is drawn, as a bar anywhere else is.
enum class Edges : std::uint8_t { None = 0, Left = 1, Right = 2, Top = 4, Bottom = 8 };
std::uint8_t edges_at(float x, float y, float width, float height, bool maximized, std::function<kit::Interaction()> const& content_at);

// The drag strip over a view without a caption of its own: the content with a band
// of the caption's height on top whose drags, clicks and presses are the given messages.
struct StripMessages {
    kit::core::AnyMessage drag; // moves the window
    kit::core::AnyMessage double_click; // maximizes or restores it
    kit::core::AnyMessage right_press; // the system menu
};
kit::Element wrap(kit::Element content, StripMessages messages);

}
