#pragma once

#include "note/doc/editable.hpp"
#include "note/markdown.hpp"
#include "note/message.hpp"

#include <string>

// A note pane driven through its update, as the view and the keymap drive it.
namespace pane {

using note::NoteMessage;
using Tag = NoteMessage::Tag;

inline note::doc::Doc open(std::string text, note::doc::DocPos caret = {})
{
    auto doc = note::doc::Doc::create({ "/notes/pane.md", std::move(text), std::nullopt });
    doc.set_selection(doc.view, note::doc::DocSelection::at(caret));
    return doc;
}

inline void send(note::doc::Doc& doc, NoteMessage m)
{
    (void)doc.update(doc.view, std::move(m));
}

inline void type(note::doc::Doc& doc, std::string const& text)
{
    send(doc, NoteMessage::of_edit(note::edit::EditAction::insert(text)));
}

inline void run(note::doc::Doc& doc, note::MenuCode code)
{
    send(doc, NoteMessage::run(code));
}

inline void run(note::doc::Doc& doc, note::doc::FormatCode code, std::uint8_t level = 0)
{
    send(doc, NoteMessage::run(code, level));
}

inline std::string markdown(note::doc::Doc const& doc)
{
    return note::markdown::write(doc.model);
}

}
