#pragma once

#include "note/doc/editable.hpp"
#include "note/markdown.hpp"
#include "note/message.hpp"

#include "shown_note.hpp"

#include <string>

// A note pane driven through its update, as the view and the keymap drive it.
namespace pane {

using note::NoteMessage;
using Tag = NoteMessage::Tag;

// The note shown in a pane of its own, that view's caret at `caret`.
inline test::ShownNote open(std::string text, note::doc::DocPos caret = {})
{
    test::ShownNote shown { note::doc::Doc::create({ "/notes/pane.md", std::move(text), std::nullopt }), {} };
    shown.doc.set_selection(shown.view, note::doc::DocSelection::at(caret));
    return shown;
}

inline void send(note::doc::Doc& doc, note::doc::DocView& view, NoteMessage m)
{
    (void)doc.update(view, std::move(m));
}

inline void type(note::doc::Doc& doc, note::doc::DocView& view, std::string const& text)
{
    send(doc, view, NoteMessage::of_edit(note::edit::EditAction::insert(text)));
}

inline void run(note::doc::Doc& doc, note::doc::DocView& view, note::MenuCode code)
{
    send(doc, view, NoteMessage::run(code));
}

inline void run(note::doc::Doc& doc, note::doc::DocView& view, note::doc::FormatCode code, std::uint8_t level = 0)
{
    send(doc, view, NoteMessage::run(code, level));
}

inline std::string markdown(note::doc::Doc const& doc)
{
    return note::markdown::write(doc.model);
}

}
