#pragma once

// The program's icon: the built-in one of every window, and the one drawn in the
// colours of the current theme when the settings ask for it. Both come from one SVG
// template: the built-in icon is the first theme's, rendered when the program is built.

#include "kit/core/id.hpp"
#include "kit/core/task.hpp"
#include "theme/theme.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace app::app_icon {

inline constexpr std::uint32_t SIZE = 256;
inline constexpr std::size_t BYTES = std::size_t(SIZE) * SIZE * 4;
// Straight-alpha RGBA rows from the top, shared read-only with the set-icon tasks.
using Icon = std::shared_ptr<std::vector<std::uint8_t> const>;
// The themed icon last applied to the windows (none: the built-in one), and the theme it
// was last asked for (none, or the setting was turned off).
struct Themed {
    Icon icon {};
    std::optional<theme::ThemeId> theme {};
};
// The sizes of the built-in icon, in pixels square.
inline constexpr std::uint32_t BUILT_IN_SIZES[] = { 16, 20, 24, 32, 48, 64, 128, 256 };

// The theme's SVG text: 1024 x 1024 user units.
std::string svg_text(theme::ThemeId theme);
// The theme's icon, `size` pixels square; none when the SVG does not render.
std::optional<std::vector<std::uint8_t>> render(theme::ThemeId theme, std::uint32_t size = SIZE);
// The same as PNG bytes, for the files the build installs.
std::optional<std::string> render_png(theme::ThemeId theme, std::uint32_t size);

// The task that asks the toolkit to put the icon on the window; none for no icon or
// one of another length.
std::optional<kit::core::Effect> icon_message(Icon const& icon, kit::core::WindowId window);

// The built-in icon at every size, for a window given by its native handle.
void set_window_icon(std::uintptr_t native_window);

}
