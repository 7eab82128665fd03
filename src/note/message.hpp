#pragma once

#include "kit/core/editor.hpp"
#include "note/board/action.hpp"
#include "note/doc/format_code.hpp"
#include "note/doc/note_view.hpp"
#include "note/doc/position.hpp"
#include "note/edit/action.hpp"
#include "note/menu_messages.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace note::doc {
struct SavedNote;
struct Replacement;
}

// Everything that reaches a note pane: input of its page and controls, commands
// routed to it, and the results of its tasks. One record, its tag telling which
// payload fields are meant.
namespace note {

struct NoteMessage {
    // The numbers are fixed; the pane's update switches on them.
    enum class Tag : std::uint8_t {
        SlashQueryChanged = 0,
        Select = 1,
        SelectAndReveal = 2,
        SelectWithExtras = 3,
        SelectRange = 4,
        SelectNextOccurrence = 5,
        ClearExtraSelections = 6,
        Edit = 7,
        FocusChanged = 8,
        ToggleTodo = 9,
        SortTodos = 10,
        ToggleFold = 11,
        ToggleFoldAtCaret = 12,
        FoldAll = 13,
        Format = 14,
        OpenLink = 15,
        OpenExternally = 16,
        TagClicked = 17,
        SourceAction = 18,
        StyleMenuToggled = 19,
        RunCommand = 20,
        LinkPromptChanged = 21,
        LinkPromptSubmitted = 22,
        LinkPromptCancelled = 23,
        Picker = 24,
        DueMenu = 25,
        TagMenu = 26,
        TagMenuOpened = 27,
        LinkPickerOpened = 28,
        BacklinkPressed = 29,
        FilesDropped = 30,
        ImagesAttached = 31,
        Pasted = 32,
        BacklinkNodePressed = 33,
        Saved = 34,
        Find = 35,
        ScrollTo = 36,
        Board = 37,
        BoardTitleChanged = 38,
        BoardTitleSubmitted = 39,
        EndCardEdit = 40,
        DeleteSelectedCards = 41,
        DeleteColumn = 42,
        ArchiveSelectedCards = 43,
        ArchiveColumn = 44,
        ToggleShowArchived = 45,
        SelectCardInDirection = 46,
        MoveSelectedCards = 47,
        OpenSelectedCard = 48,
        ToggleSelectedCardsDone = 49,
        SetSubtasksExpanded = 50,
        CardTitleAction = 51,
        CardDetailsAction = 52,
        NewTaskChanged = 53,
        NewTaskSubmitted = 54,
        TaskToggled = 55,
        TaskChanged = 56,
        TaskSubmitted = 57,
        TaskRemoved = 58,
        CloseCard = 59,
        EditSelectedCard = 60,
        ShowAs = 61,
        // A press on the empty space below the page's last block.
        PressedBelowPage = 62,
        // A press on a label or on the space between the card panel's fields: `text`
        // names the field nearest to it, which takes the keys.
        PressedInCardPanel = 63,
        // The answer of a job that made a text ready to take the content's place.
        Replaced = 64,
    };

    Tag tag { Tag::Select };
    // Query and prompt texts, link targets and URLs, tags, backlink paths, board
    // and task texts; Pasted: the pasted text.
    std::string text {};
    // Select, SelectAndReveal, SelectWithExtras (the main one).
    doc::DocSelection selection {};
    // SelectWithExtras.
    std::vector<doc::DocSelection> extras {};
    // SelectRange.
    doc::DocPos from {};
    doc::DocPos to {};
    edit::EditAction edit {};
    // FocusChanged: whether the page now takes the keys.
    bool focused { false };
    // SortTodos: whether the order is descending.
    bool descending { false };
    // FoldAll: whether every section is folded, or else every one unfolded.
    bool folded { false };
    // StyleMenuToggled: whether the style menu is to be open.
    bool style_menu_open { false };
    // SetSubtasksExpanded: whether every card's subtasks show.
    bool subtasks_expanded { false };
    // ToggleTodo and ToggleFold: a block index; BacklinkNodePressed: the node key;
    // DeleteColumn: the column; the task messages: the task's block id; Saved: the
    // revision that was saved.
    std::uint64_t index { 0 };
    // ArchiveColumn: the column, none for the command.
    std::optional<std::uint64_t> column {};
    // Format: a format code; RunCommand: a format code or a menu code.
    std::variant<std::monostate, doc::FormatCode, MenuCode> code {};
    // Format and RunCommand with a format code: Text's heading level, 0 for body text.
    std::uint8_t level { 0 };
    // SelectCardInDirection, MoveSelectedCards.
    board::Direction direction { board::Direction::Up };
    // ShowAs.
    doc::NoteView view { doc::NoteView::Page };
    // FilesDropped: the paths; ImagesAttached and Pasted: the link texts.
    std::vector<std::string> texts {};
    // ImagesAttached, Pasted and Saved: the error text instead of a result.
    std::optional<std::string> error {};
    // Saved: the outcome, none when it failed.
    std::shared_ptr<doc::SavedNote const> saved {};
    // Replaced.
    std::shared_ptr<doc::Replacement> replacement {};
    // SourceAction, CardTitleAction, CardDetailsAction.
    kit::core::editor::Action action {};
    FindMessage find {};
    PickerMessage picker {};
    DueMenuMessage due_menu {};
    TagMenuMessage tag_menu {};
    // ScrollTo.
    float offset { 0 };
    // Board: what the board canvas asks.
    board::BoardAction board {};

    static NoteMessage of(Tag tag) { return { tag }; }
    // Format: applies the code to the page; `level` is Text's heading level, 0 for body text.
    static NoteMessage format(doc::FormatCode code, std::uint8_t level = 0)
    {
        NoteMessage m { Tag::Format };
        m.code = code;
        m.level = level;
        return m;
    }
    // RunCommand: a format code chosen in a menu, which closes the slash menu first.
    static NoteMessage run(doc::FormatCode code, std::uint8_t level = 0)
    {
        NoteMessage m = format(code, level);
        m.tag = Tag::RunCommand;
        return m;
    }
    static NoteMessage run(MenuCode code)
    {
        NoteMessage m { Tag::RunCommand };
        m.code = code;
        return m;
    }
    // The format code carried, none when it is a menu code or no code at all.
    std::optional<doc::FormatCode> format_code() const
    {
        if (auto const* format = std::get_if<doc::FormatCode>(&code))
            return *format;
        return std::nullopt;
    }
    std::optional<MenuCode> menu_code() const
    {
        if (auto const* menu = std::get_if<MenuCode>(&code))
            return *menu;
        return std::nullopt;
    }
    static NoteMessage show_as(doc::NoteView view)
    {
        NoteMessage m { Tag::ShowAs };
        m.view = view;
        return m;
    }
    static NoteMessage of_board(board::BoardAction action)
    {
        NoteMessage m { Tag::Board };
        m.board = std::move(action);
        return m;
    }
    static NoteMessage of_edit(edit::EditAction action)
    {
        NoteMessage m { Tag::Edit };
        m.edit = std::move(action);
        return m;
    }
    static NoteMessage with_selection(Tag tag, doc::DocSelection selection)
    {
        NoteMessage m { tag };
        m.selection = selection;
        return m;
    }
    static NoteMessage with_text(Tag tag, std::string text)
    {
        NoteMessage m { tag };
        m.text = std::move(text);
        return m;
    }
    static NoteMessage with_index(Tag tag, std::uint64_t index)
    {
        NoteMessage m { tag };
        m.index = index;
        return m;
    }
};

}
