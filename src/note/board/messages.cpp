/*
 * Turns each board message of a note into calls on the board, its open card panel and the note's
 * blocks, and hands back the focus task that follows. The order inside apply counts: it first ends
 * a task edit the message leaves behind, then handles messages that need a board, then those that
 * need an open card panel. Many of these calls change the note, which may rebuild or drop the
 * board or its panel, so both are looked up again afterwards. update then lets the panel follow
 * the selection.
 */
#include "note/board/messages.hpp"

#include "note/board/edits.hpp"
#include "note/board/model.hpp"
#include "note/board/panel.hpp"
#include "note/message.hpp"
#include "unicode/chars.hpp"
#include "unicode/properties.hpp"

#include <algorithm>

namespace note::board {

using doc::Doc;
using doc::DocView;
using doc::DocTask;
using Tag = NoteMessage::Tag;
namespace editor = kit::core::editor;

namespace {

// These three kinds count as typing, which set_card_details turns into Coalesce::Yes; other edits
// get Coalesce::No.
bool is_typing(editor::Kind kind) { return kind == editor::Kind::Insert || kind == editor::Kind::Backspace || kind == editor::Kind::Delete; }

// The caret goes to the end where a field may hold text already, so typing goes on after it; an
// empty field needs the focus alone.
DocTask focus_field(kit::core::Id id, bool caret_at_end)
{
    if (!caret_at_end)
        return DocTask(kit::core::focus(id));
    return DocTask::batch(DocTask(kit::core::focus(id)), DocTask(kit::core::move_cursor_to_end(id)));
}

// None for an empty selection as well as for several cards, so commands for one card do nothing
// rather than pick one of many.
std::optional<std::uint64_t> single_selected(Board const& board)
{
    if (board.selection.size() != 1)
        return std::nullopt;
    return board.selection.front();
}

void edit_task(CardPanel& panel, std::uint64_t task)
{
    panel.mode = CardPanelMode::EditingTask;
    panel.editing_task = task;
}

// Needs an open panel, which apply has checked. A caret move ends in the editor; an edit is
// flattened to one line, kept in panel.title and written to the card.
DocTask card_title_action(Doc& doc, DocView& view, editor::Action const& action)
{
    CardPanel& panel = *doc.board->card_panel;
    panel.title_content.perform(action);
    if (!action.is_edit())
        return {};
    std::string text = panel.title_content.text();
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    // A title never keeps a line break or a tab: it is a name, made of pasted text as
    // every name is.
    std::string const flat = unicode::as_pasted_line(text);
    // The editor is refilled only when flattening changed something, as a replace on each key
    // would disturb the caret.
    if (flat != text)
        panel.title_content.replace(flat);
    panel.title = flat;
    // A title emptied while typing stays in the panel alone: the card keeps its last text that was
    // not blank.
    if (!unicode::chars::is_blank(flat))
        set_card_text(doc, view, panel.card, flat);
    return {};
}

// A task with text gets an empty one after it, which takes the focus. A blank one ends the edit
// instead, and finish_task_edit takes it out of the note.
DocTask task_submitted(Doc& doc, DocView& view, std::uint64_t task)
{
    CardPanel& panel = *doc.board->card_panel;
    auto const it = std::find_if(panel.tasks.begin(), panel.tasks.end(), [&](CardTask const& t) { return t.id == task; });
    if (it != panel.tasks.end() && !unicode::chars::is_blank(it->text)) {
        auto const added = insert_task_after(doc, view, panel.card, task);
        // The insertion changes the note and may replace the panel, so the reference above is not
        // used past this point.
        if (!added || !doc.board || !doc.board->card_panel)
            return {};
        edit_task(*doc.board->card_panel, *added);
        return focus_field(task_field(*added), false);
    }
    // finish_task_edit acts on the task marked as edited, so this one is marked first.
    edit_task(panel, task);
    finish_task_edit(doc, view, false, 0);
    return {};
}

DocTask task_removed(Doc& doc, DocView& view, std::uint64_t task)
{
    CardPanel& panel = *doc.board->card_panel;
    auto const it = std::find_if(panel.tasks.begin(), panel.tasks.end(), [&](CardTask const& t) { return t.id == task; });
    // The neighbour is picked while the list still holds the task. With tasks 5, 7 and 9, removing
    // 7 leads to 5 and removing 5 leads to 7; a lone task leads to the field for new tasks.
    std::optional<std::uint64_t> neighbour;
    if (it != panel.tasks.end()) {
        if (it != panel.tasks.begin())
            neighbour = std::prev(it)->id;
        else if (std::next(it) != panel.tasks.end())
            neighbour = std::next(it)->id;
    }
    // The panel's mode moves off the task before the removal, so that it does not go on editing a
    // task that is gone.
    if (neighbour)
        edit_task(panel, *neighbour);
    else
        panel.mode = CardPanelMode::Shown;
    remove_task(doc, view, task);
    if (!neighbour)
        return focus_field(kit::core::Id(std::string(NEW_TASK_FIELD)), false);
    return focus_field(task_field(*neighbour), true);
}

// The open panel shows the card the keys act on: a selection of one other card takes
// it there, so no key moves, checks or renames a card out of sight behind it.
void follow_selection(Doc& doc)
{
    if (!doc.board || !doc.board->card_panel)
        return;
    Board& board = *doc.board;
    auto const card = single_selected(board);
    if (!card || *card == board.card_panel->card)
        return;
    // Without a card of that id on the board there is no new panel, and the old one stays.
    if (auto panel = new_card_panel(doc.model, board.cards, *card))
        board.card_panel = std::move(*panel);
}

DocTask apply(Doc& doc, DocView& view, NoteMessage& m)
{
    // TaskSubmitted and TaskRemoved are not listed here because their own handlers settle the
    // running edit.
    switch (m.tag) {
    case Tag::CardTitleAction:
    case Tag::CardDetailsAction:
    case Tag::NewTaskSubmitted:
    case Tag::CloseCard:
    case Tag::PressedInCardPanel:
        finish_task_edit(doc, view, false, 0);
        break;
    case Tag::TaskToggled:
    case Tag::TaskChanged:
        // With keep set, the edit goes on if the message is about the task being edited, and ends
        // for another one.
        finish_task_edit(doc, view, true, m.index);
        break;
    default:
        break;
    }
    // Ending the edit may have changed the note, so the board is tested and its reference taken
    // after it.
    if (!doc.board)
        return {};
    Board& board = *doc.board;
    switch (m.tag) {
    case Tag::Board:
        return apply_action(doc, view, m.board);
    case Tag::BoardTitleChanged:
        if (board.title_edit)
            board.title_edit->text = std::move(m.text);
        return {};
    case Tag::BoardTitleSubmitted:
        return submit_title_edit(doc, view);
    case Tag::DeleteSelectedCards:
        // An open title edit is committed first, here and in the commands below. That may change
        // the note, so doc.board is tested again before the selection is read.
        commit_title_edit(doc, view);
        // The ids go in as a copy, since a rebuild replaces board.selection and would change the
        // list under the callee.
        if (doc.board)
            delete_cards(doc, view, std::vector<std::uint64_t>(doc.board->selection));
        return {};
    case Tag::DeleteColumn:
        commit_title_edit(doc, view);
        delete_column(doc, view, m.index);
        return {};
    case Tag::ArchiveSelectedCards:
        commit_title_edit(doc, view);
        if (doc.board)
            archive_cards(doc, view, std::vector<std::uint64_t>(doc.board->selection));
        return {};
    case Tag::ArchiveColumn: {
        commit_title_edit(doc, view);
        if (!doc.board)
            return {};
        if (auto const column = target_column(m.column, *doc.board))
            archive_column(doc, view, *column);
        return {};
    }
    case Tag::ToggleShowArchived:
        toggle_show_archived(doc, view);
        return {};
    case Tag::SelectCardInDirection:
        select_neighbour(doc, view, m.direction);
        return {};
    case Tag::MoveSelectedCards:
        move_selected_cards(doc, view, m.direction);
        return {};
    case Tag::OpenSelectedCard: {
        commit_title_edit(doc, view);
        if (!doc.board)
            return {};
        if (auto const card = single_selected(*doc.board))
            return apply_action(doc, view, BoardAction::of(BoardAction::Kind::OpenCard, *card));
        return {};
    }
    case Tag::ToggleSelectedCardsDone:
        commit_title_edit(doc, view);
        if (doc.board)
            toggle_cards_done(doc, view, std::vector<std::uint64_t>(doc.board->selection));
        return {};
    case Tag::SetSubtasksExpanded:
        commit_title_edit(doc, view);
        if (doc.board)
            set_subtasks_expanded(*doc.board, doc.model, m.subtasks_expanded);
        return {};
    case Tag::EditSelectedCard: {
        commit_title_edit(doc, view);
        if (!doc.board)
            return {};
        if (auto const card = single_selected(*doc.board))
            return begin_card_edit(doc, view, *card, false);
        return {};
    }
    default:
        break;
    }

    // The card panel's messages; without an open panel their payload is dropped.
    if (!board.card_panel)
        return {};
    CardPanel& panel = *board.card_panel;
    switch (m.tag) {
    case Tag::CardTitleAction:
        return card_title_action(doc, view, m.action);
    case Tag::CardDetailsAction:
        panel.details_content.perform(m.action);
        // Actions that are not edits stay in the editor. An edit sends the whole text, from which
        // set_card_details works out what changed.
        if (m.action.is_edit())
            set_card_details(doc, view, is_typing(m.action.kind), panel.card, panel.details_content.text());
        return {};
    case Tag::NewTaskChanged:
        panel.new_task = std::move(m.text);
        return {};
    case Tag::NewTaskSubmitted: {
        // The field is emptied for a blank text too, and gets the focus back, so tasks can be
        // entered one after another.
        std::string const text = std::exchange(panel.new_task, {});
        if (!unicode::chars::is_blank(text))
            add_task(doc, view, panel.card, text);
        return focus_field(kit::core::Id(std::string(NEW_TASK_FIELD)), false);
    }
    case Tag::TaskToggled:
        toggle_task_done(doc, view, m.index);
        return {};
    case Tag::TaskChanged: {
        // The task is marked and its text held before the note changes. For "buy " the list holds
        // "buy " and the note gets "buy"; refresh_card_panel then takes the held text, so the
        // blank at the end survives. An emptied text stays in the list alone until the edit ends.
        edit_task(panel, m.index);
        for (CardTask& task : panel.tasks) {
            if (task.id == m.index)
                task.text = m.text;
        }
        if (!unicode::chars::is_blank(m.text))
            set_card_text(doc, view, m.index, m.text);
        return {};
    }
    case Tag::TaskSubmitted:
        return task_submitted(doc, view, m.index);
    case Tag::TaskRemoved:
        return task_removed(doc, view, m.index);
    case Tag::CloseCard:
        board.card_panel.reset();
        return {};
    case Tag::PressedInCardPanel:
        return focus_field(kit::core::Id(m.text), true);
    default:
        return {};
    }
}

}

kit::core::Id task_field(std::uint64_t task) { return kit::core::Id("board-task-" + std::to_string(task)); }

DocTask update(Doc& doc, DocView& view, NoteMessage& m)
{
    DocTask task = apply(doc, view, m);
    // Compared after each message, whatever it did, since both the selection and the panel may
    // have changed.
    follow_selection(doc);
    return task;
}

}
