#pragma once

#include "kit/element.hpp"
#include "map_style/style.hpp"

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

// The ways a note pane shows its note.
enum class NoteModeIcon : std::uint8_t { Rendered, Board, Source };

void draw_note_mode_icon(kit::Frame&, NoteModeIcon mode, bool highlighted);
void draw_node_shape_icon(kit::Frame&, map_style::NodeShape shape, bool highlighted);
void draw_line_style_icon(kit::Frame&, map_style::LineStyle style, bool highlighted);

kit::Element note_mode_icon(NoteModeIcon mode, bool highlighted);
kit::Element node_shape_icon(map_style::NodeShape shape, bool highlighted);
kit::Element line_style_icon(map_style::LineStyle style, bool highlighted);

}
