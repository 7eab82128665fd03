/*
 * Turns a key press into what the editor does with it, through a chain of tests in which the first
 * match wins. Clipboard keys come first, then named keys as motions and as editing keys, then
 * select all, with typed text last. A press that gets through them all has no binding. Nothing is
 * kept between presses, so the order of the tests is the whole rule.
 */
#include "kit/widget/text_editor/binding.hpp"

#include "kit/widget/text_focus.hpp"

namespace kit::widget::text_editor {

namespace {

using core::editor::Action;
using EditKind = core::editor::Kind;
using core::editor::Motion;
using keyboard::Named;

// With `by_word`, Home and End go to the ends of the document, while vertical and page moves
// ignore it. An empty result lets the caller go on to its editing keys.
std::optional<Motion> motion_of(Named key, bool by_word)
{
    switch (key) {
    case Named::ArrowLeft:
        return by_word ? Motion::WordLeft : Motion::Left;
    case Named::ArrowRight:
        return by_word ? Motion::WordRight : Motion::Right;
    case Named::ArrowUp:
        return Motion::Up;
    case Named::ArrowDown:
        return Motion::Down;
    case Named::Home:
        return by_word ? Motion::DocumentStart : Motion::Home;
    case Named::End:
        return by_word ? Motion::DocumentEnd : Motion::End;
    case Named::PageUp:
        return Motion::PageUp;
    case Named::PageDown:
        return Motion::PageDown;
    default:
        return std::nullopt;
    }
}

}

std::optional<Binding> Binding::from_key_press(KeyPress const& press)
{
    auto const& mods = press.modifiers;
    if (auto const clipboard = keyboard::clipboard_key(press.key, mods)) {
        switch (*clipboard) {
        case keyboard::ClipboardKey::Cut:
            return Binding { Binding::Kind::Cut };
        case keyboard::ClipboardKey::Copy:
            return Binding { Binding::Kind::Copy };
        case keyboard::ClipboardKey::Paste:
            return Binding { Binding::Kind::Paste };
        }
    }
    if (press.key.kind == keyboard::Key::Kind::Named) {
        Named const key = press.key.named;
        if (auto const motion = motion_of(key, mods.command()))
            return perform(mods.shift() ? Action::select(*motion) : Action::move(*motion));
        switch (key) {
        case Named::Enter:
            return perform(Action::edit(EditKind::Enter));
        case Named::Tab:
            return perform(Action::edit(mods.shift() ? EditKind::Unindent : EditKind::Indent));
        case Named::Backspace:
            return perform(mods.command() ? Action::edit_word(EditKind::Backspace) : Action::edit(EditKind::Backspace));
        case Named::Delete:
            return perform(mods.command() ? Action::edit_word(EditKind::Delete) : Action::edit(EditKind::Delete));
        case Named::Escape:
            return Binding { Binding::Kind::Unfocus };
        default:
            break;
        }
    }
    if (keyboard::is_select_all(press.key, mods))
        return perform(Action { EditKind::SelectAll });
    // This has to stand before the text test: a character pressed with a shortcut modifier goes
    // back unbound even if the press carries text. Named keys without a case above still reach
    // that test.
    if (is_shortcut(mods) && press.key.kind == keyboard::Key::Kind::Character)
        return std::nullopt;
    if (types_text(press.text, mods))
        return perform(Action::insert(*press.text));
    return std::nullopt;
}

}
