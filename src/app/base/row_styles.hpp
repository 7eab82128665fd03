#pragma once

#include "ui/style.hpp"

// Every look of the rows of the sidebar and the views beside it, on top of the shared list-row look, read from the
// current theme each time they are evaluated.
namespace app::view_parts {

using ui::style::ButtonStatus;
using ui::style::ListRowFlags;

kit::widget::Container::Style guide_line_style(bool highlighted);
kit::widget::Button::Style link_button_style(kit::Theme const&, ButtonStatus);
kit::widget::Button::Style todo_text_button_style(bool checked, ButtonStatus);
kit::widget::Container::Style row_frame_style(ListRowFlags flags);
kit::widget::Button::Style active_row_button_style(bool active, ButtonStatus);
kit::widget::Button::Style hover_row_button_style(kit::Theme const&, ButtonStatus);
kit::widget::Button::Style todo_row_button_style(bool checked, ButtonStatus);

}
