/*
 * Builds the callbacks that a text editor asks for a binding at each key press. The general one
 * first checks the press against the keymap and yields nothing when the keymap has the better
 * claim; the title's callback answers Enter itself and hands the rest on to the general one.
 */
#include "note/view/board/editor_keys.hpp"

#include "keymap/kit_event.hpp"

namespace note::view::board {

kit::widget::text_editor::KeyBindingFn editor_key_binding(keymap::ContextSet where)
{
    return [where](kit::widget::text_editor::KeyPress const& press) -> std::optional<kit::widget::text_editor::Binding> {
        kit::core::keyboard::KeyPressed key;
        // Both key fields take the press's one key, so the keymap check sees the same key
        // whichever field it reads.
        key.key = key.modified_key = press.key;
        key.modifiers = press.modifiers;
        key.text = press.text;
        if (keymap::keys::own_key_gives_way(key, where))
            return std::nullopt;
        return kit::widget::text_editor::Binding::from_key_press(press);
    };
}

kit::widget::text_editor::KeyBindingFn title_key_binding(keymap::ContextSet where)
{
    return [own = editor_key_binding(where)](kit::widget::text_editor::KeyPress const& press) -> std::optional<kit::widget::text_editor::Binding> {
        if (press.key.is(kit::core::keyboard::Named::Enter))
            return kit::widget::text_editor::Binding { kit::widget::text_editor::Binding::Kind::Unfocus };
        return own(press);
    };
}

}
