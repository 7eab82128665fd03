#pragma once

#include "note/doc/position.hpp"

#include <cstdint>
#include <string>
#include <vector>

// What the note page asks of its pane. The page never changes the document: every
// user action leaves as one of these, and the pane applies it to its note.
namespace note::page {

enum class DeleteUnit : std::uint8_t { Grapheme, Word };

// An edit the pane performs at its selection.
struct PageEdit {
    enum class Kind : std::uint8_t {
        Insert,
        Enter,
        LineBreak,
        Indent,
        Outdent,
        Backspace,
        Delete,
        SelectAll,
        DeleteSelection,
        Paste,
        AppendParagraph,
    };
    Kind kind { Kind::Insert };
    // Insert and Paste.
    std::string text;
    // Backspace and Delete.
    DeleteUnit unit { DeleteUnit::Grapheme };

    bool operator==(PageEdit const&) const = default;
};

struct PageMessage {
    enum class Kind : std::uint8_t {
        Select,
        SelectAndReveal,
        SelectWithExtras,
        // Adds a caret at `anchor` or removes the one there.
        SelectRange,
        ClearExtraSelections,
        Edit,
        FocusChanged,
        ToggleTodo,
        ToggleFold,
        OpenLink,
        TagClicked,
        ScrollTo,
    };
    Kind kind { Kind::Select };
    doc::DocPos anchor;
    doc::DocPos caret;
    // SelectWithExtras: the moved extra selections.
    std::vector<doc::DocSelection> extras;
    PageEdit edit;
    // FocusChanged.
    bool focused { false };
    // ToggleTodo and ToggleFold.
    std::uint64_t block { 0 };
    // OpenLink: the target; TagClicked: the tag without "#".
    std::string text;
    // ScrollTo.
    float offset { 0 };

    bool operator==(PageMessage const&) const = default;

    static PageMessage select(doc::DocPos anchor, doc::DocPos caret, Kind kind = Kind::Select);
    static PageMessage of_edit(PageEdit edit);
    static PageMessage focus_changed(bool focused);
    static PageMessage scroll_to(float offset);
};

}
