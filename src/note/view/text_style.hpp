#pragma once

#include "kit/widget/text_editor/line_layouts.hpp"
#include "settings/settings.hpp"

#include <cstdint>

namespace note::view {

// How the source editor shows a highlighted range: code tokens in their colours,
// Markdown marks in the comment colour, emphasis in the note's font.
kit::widget::text_editor::Format text_style(std::uint8_t style, settings::NoteFont font);

}
