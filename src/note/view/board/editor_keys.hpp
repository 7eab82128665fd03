#pragma once

#include "keymap/context.hpp"
#include "kit/widget/text_editor/binding.hpp"

// The keys of the note's text editors: the source view and a card's title and details.
namespace note::view::board {

// The editor's own keys, save a cut, copy, paste or select all that the keymap runs
// another command with where the editor is (`where`): that press goes on to the keymap.
kit::widget::text_editor::KeyBindingFn editor_key_binding(keymap::ContextSet where);
// A card title's: the same, and Enter leaves the editor instead of breaking the line.
kit::widget::text_editor::KeyBindingFn title_key_binding(keymap::ContextSet where);

}
