#pragma once

#include "kit/element.hpp"

#include <cstdint>

namespace kit {
class Frame;
}

// Icons of the program's own concepts, drawn as paths on a canvas of 24 by 18: the
// note pane's modes and the map's node shapes and line styles. One colour, `text`
// when highlighted (the current choice or the hovered row), `muted` otherwise. They
// take no input; the button around them does.
namespace ui::icons {

inline constexpr float DRAWN_WIDTH = 24;
inline constexpr float DRAWN_HEIGHT = 18;

// Note modes: 0 rendered note, 1 board, 2 Markdown source.
void draw_toolbar_icon(kit::Frame&, std::uint8_t kind, bool highlighted);
// Set 0, node shapes: 0 underline, 1 pill, 2 rounded, 3 square. Set 1, line styles:
// 0 curved, 1 straight, 2 angled.
void draw_style_icon(kit::Frame&, std::uint8_t set, std::uint8_t kind, bool highlighted);

kit::Element toolbar_icon(std::uint8_t kind, bool highlighted);
kit::Element style_icon(std::uint8_t set, std::uint8_t kind, bool highlighted);

}
