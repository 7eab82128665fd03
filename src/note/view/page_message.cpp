/*
 * Translates what the page widget publishes into the messages a note understands. `from_page` is
 * applied to each page message by the map in `page_view`; it picks the tag and moves the payload
 * over, and sends edits through `action_of`, which uses `unit_of` for deletions. The functions
 * keep no state and change no document.
 */
#include "note/view/page_message.hpp"

namespace note::view {

namespace {

using Tag = NoteMessage::Tag;
using page::PageEdit;
using page::PageMessage;

// The two enums share a name but are separate types. Mapping them case by case keeps the result
// right if their numeric values differ. A value without a case deletes the smaller unit.
edit::DeleteUnit unit_of(page::DeleteUnit unit)
{
    switch (unit) {
    case page::DeleteUnit::Grapheme:
        return edit::DeleteUnit::Grapheme;
    case page::DeleteUnit::Word:
        return edit::DeleteUnit::Word;
    }
    return edit::DeleteUnit::Grapheme;
}

// Takes the edit by value so that its text can be moved. Insert and Paste use the text, Backspace
// and Delete use the unit, and the other kinds carry nothing but themselves. A kind added to the
// page needs a case here, or it ends at the last return.
edit::EditAction action_of(PageEdit e)
{
    using Kind = edit::EditAction::Kind;
    switch (e.kind) {
    case PageEdit::Kind::Insert:
        return edit::EditAction::insert(std::move(e.text));
    case PageEdit::Kind::Enter:
        return edit::EditAction::of(Kind::Enter);
    case PageEdit::Kind::LineBreak:
        return edit::EditAction::of(Kind::LineBreak);
    case PageEdit::Kind::Indent:
        return edit::EditAction::of(Kind::Indent);
    case PageEdit::Kind::Outdent:
        return edit::EditAction::of(Kind::Outdent);
    case PageEdit::Kind::Backspace:
        return edit::EditAction::backspace(unit_of(e.unit));
    case PageEdit::Kind::Delete:
        return edit::EditAction::delete_forward(unit_of(e.unit));
    case PageEdit::Kind::SelectAll:
        return edit::EditAction::of(Kind::SelectAll);
    case PageEdit::Kind::DeleteSelection:
        return edit::EditAction::of(Kind::DeleteSelection);
    case PageEdit::Kind::Paste:
        return edit::EditAction::paste(std::move(e.text));
    case PageEdit::Kind::AppendParagraph:
        return edit::EditAction::of(Kind::AppendParagraph);
    }
    return edit::EditAction::of(Kind::Insert);
}

}

NoteMessage from_page(PageMessage m)
{
    // Built up front because several cases and the fallback use it. The anchor is the fixed end
    // and the caret the moving one, so their order must be kept.
    doc::DocSelection const selection { m.anchor, m.caret };
    switch (m.kind) {
    case PageMessage::Kind::Select:
        return NoteMessage::with_selection(Tag::Select, selection);
    case PageMessage::Kind::SelectAndReveal:
        return NoteMessage::with_selection(Tag::SelectAndReveal, selection);
    // The extra selections travel beside the main one, in a field the helper does not fill.
    case PageMessage::Kind::SelectWithExtras: {
        NoteMessage n = NoteMessage::with_selection(Tag::SelectWithExtras, selection);
        n.extras = std::move(m.extras);
        return n;
    }
    // Here the same two positions go out as `from` and `to` rather than as a selection, so a
    // handler of this tag must read those fields.
    case PageMessage::Kind::SelectRange: {
        NoteMessage n { Tag::SelectRange };
        n.from = m.anchor;
        n.to = m.caret;
        return n;
    }
    case PageMessage::Kind::ClearExtraSelections:
        return NoteMessage::of(Tag::ClearExtraSelections);
    case PageMessage::Kind::Edit:
        return NoteMessage::of_edit(action_of(std::move(m.edit)));
    case PageMessage::Kind::FocusChanged:
        return NoteMessage { .tag = Tag::FocusChanged, .focused = m.focused };
    // The block's index is the whole payload; it refers to the note as the page last showed it.
    case PageMessage::Kind::ToggleTodo:
        return NoteMessage::with_index(Tag::ToggleTodo, m.block);
    case PageMessage::Kind::ToggleFold:
        return NoteMessage::with_index(Tag::ToggleFold, m.block);
    case PageMessage::Kind::OpenLink:
        return NoteMessage::with_text(Tag::OpenLink, std::move(m.text));
    case PageMessage::Kind::TagClicked:
        return NoteMessage::with_text(Tag::TagClicked, std::move(m.text));
    case PageMessage::Kind::ScrollTo: {
        NoteMessage n { Tag::ScrollTo };
        n.offset = m.offset;
        return n;
    }
    }
    // A kind without a case still has an anchor and a caret, so it is treated as a plain
    // selection.
    return NoteMessage::with_selection(Tag::Select, selection);
}

}
