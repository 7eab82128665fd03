#pragma once

#include "note/edit/delete.hpp"

#include <cstdint>
#include <string>

// One change typed or commanded at the selection of the rendered page; the edit
// dispatcher applies it as one undoable step.
namespace note::edit {

struct EditAction {
    // The numbers are fixed: they are the tags the dispatcher switches on.
    enum class Kind : std::uint8_t {
        Insert = 0,
        Enter = 1,
        LineBreak = 2,
        Backspace = 3,
        Delete = 4,
        Indent = 5,
        Outdent = 6,
        Paste = 7,
        DeleteSelection = 8,
        SelectAll = 9,
        AppendParagraph = 10,
        MoveLines = 11,
        Duplicate = 12,
    };
    Kind kind { Kind::Insert };
    // Insert and Paste.
    std::string text {};
    // Backspace and Delete.
    DeleteUnit unit { DeleteUnit::Grapheme };
    // MoveLines.
    bool up { false };

    bool operator==(EditAction const&) const = default;

    static EditAction insert(std::string text) { return { Kind::Insert, std::move(text) }; }
    static EditAction paste(std::string text) { return { Kind::Paste, std::move(text) }; }
    static EditAction backspace(DeleteUnit unit = DeleteUnit::Grapheme) { return { Kind::Backspace, {}, unit }; }
    static EditAction delete_forward(DeleteUnit unit = DeleteUnit::Grapheme) { return { Kind::Delete, {}, unit }; }
    static EditAction move_lines_up() { return { Kind::MoveLines, {}, DeleteUnit::Grapheme, true }; }
    static EditAction move_lines_down() { return { Kind::MoveLines, {}, DeleteUnit::Grapheme, false }; }
    static EditAction of(Kind kind) { return { kind }; }
};

}
