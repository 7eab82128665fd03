#include "app/keys/pane_contexts.hpp"

#include "app/split/window.hpp"
#include "keymap/context.hpp"

namespace app::keys {

bool shows_map(Pane const& pane)
{
    return !pane.view && !pane.new_pane && !pane.shows_chooser() && (!pane.note || pane.note_panel);
}

keymap::ContextSet pane_context_set(Pane const& pane)
{
    keymap::PaneFacts facts;
    using V = keymap::PaneFacts::View;
    if (pane.view) {
        switch (pane.view->kind) {
        case PaneView::Kind::Todos: facts.view = V::Todos; break;
        case PaneView::Kind::Graph: facts.view = V::Graph; break;
        case PaneView::Kind::Tag: facts.view = V::Tag; break;
        case PaneView::Kind::Settings: facts.view = V::Settings; break;
        case PaneView::Kind::KeyboardShortcuts: facts.view = V::KeyboardShortcuts; break;
        }
    }
    facts.is_start = pane.new_pane || pane.shows_chooser();
    facts.is_renaming = pane.map.rename.has_value();
    facts.has_map_picker = pane.map.picker.has_value();
    facts.has_note = pane.note.has_value() && !pane.note_panel;
    facts.is_board = facts.has_note && pane.note->is_board_note();
    facts.shows_source = facts.has_note && pane.note->mode.is_source();
    facts.has_note_popup = facts.has_note && (pane.note->style_menu_open || pane.note->has_open_menu());
    return keymap::pane_contexts(facts);
}

}
