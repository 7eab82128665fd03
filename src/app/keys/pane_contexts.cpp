/*
 * Reduces what a pane shows at the moment to the set of contexts that key bindings are tested in.
 * The pane's state is first copied into a flat PaneFacts record, and keymap::pane_contexts alone
 * draws the contexts from it, so a new context needs its fact filled in here before the keymap can
 * tell it.
 */
#include "app/keys/pane_contexts.hpp"

#include "app/state/window.hpp"
#include "keymap/context.hpp"

namespace app::keys {

bool shows_map(Pane const& pane)
{
    // An open picker or a rename on the map does not change the answer, as neither is tested.
    return !pane.view && !pane.new_pane && !pane.shows_chooser() && !pane.note;
}

keymap::ContextSet pane_context_set(Pane const& pane)
{
    keymap::PaneFacts facts;
    using V = keymap::PaneFacts::View;
    if (pane.view) {
        // There is no default branch: a kind without a case leaves facts.view as PaneFacts made
        // it.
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
    facts.has_focused_node = pane.map.focused.has_value();
    // A note card over its map is as much the note's as a note filling the pane.
    facts.has_note = pane.note.has_value();
    // The optional note is read only in here; without a note these facts keep their defaults.
    if (facts.has_note) {
        auto const& note = *pane.note;
        facts.is_board = note.is_board_note();
        facts.shows_source = note.mode.is_source();
        facts.note_takes_typing = pane.note.view().page_focused;
        facts.is_editing_board_title = facts.is_board && note.board && note.board->title_edit;
        facts.has_note_popup = note.has_popup(pane.note.view());
    }
    return keymap::pane_contexts(facts);
}

}
