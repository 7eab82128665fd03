#pragma once

#include "kit/widget/progress_bar.hpp"
#include "kit/widget/text_editor.hpp"
#include "kit/widget/text_editor/binding.hpp"
#include "kit/widget/text_input.hpp"

// The looks of the card panel's editors and fields, from the current theme.
namespace note::view::board {

kit::widget::TextEditor::Style plain_editor_style(kit::Theme const&, kit::widget::TextEditor::Status);
kit::widget::TextEditor::Style details_editor_style(kit::Theme const&, kit::widget::TextEditor::Status);
kit::widget::TextInput::Style task_input_style(bool done, kit::widget::TextInput::Status, bool is_hovered);
kit::widget::ProgressBar::Style progress_style(kit::Theme const&);

}
