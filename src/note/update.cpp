// The one entry of a note pane's input: every message applied to its note.
#include "note/attach.hpp"
#include "note/commands.hpp"
#include "note/board/messages.hpp"
#include "note/doc/editable.hpp"
#include "note/doc/replace.hpp"
#include "note/due_menu.hpp"
#include "note/edit/apply.hpp"
#include "note/edit/blocks.hpp"
#include "note/find.hpp"
#include "note/message.hpp"
#include "note/picker.hpp"
#include "note/tag_menu.hpp"

namespace note::doc {

namespace {

using Tag = NoteMessage::Tag;

// Tells update which messages set the find state's caret_moved flag. SelectWithExtras, SelectRange
// and SelectNextOccurrence are not among them, though they change the selection too.
bool moves_find(Tag tag)
{
    return tag == Tag::Select || tag == Tag::SelectAndReveal || tag == Tag::Edit || tag == Tag::SourceAction;
}

// The todo item the caret entered while it was empty keeps the hint until the
// caret leaves it, the selection widens or the page loses the focus.
void refresh_todo_hint(Doc& doc, DocView& view)
{
    bool const eligible = view.page_focused && !doc.mode.is_source() && view.selection.is_empty();
    std::uint64_t const block = view.selection.caret.block;
    // The order of the tests matters: the bounds check comes before the block is read, so a caret
    // that points past the model's end clears the hint instead of reading outside the list.
    if (!eligible || block >= doc.model.blocks.size() || !doc.model.blocks[block]->kind.is(BlockKind::Tag::Todo)) {
        doc.empty_todo.reset();
        return;
    }
    Block const& todo = *doc.model.blocks[block];
    // Typing into the item keeps the hint: its id is still the stored one, so the text is not
    // looked at again. Only a newly entered item reaches the test below, which stores it if it is
    // empty and otherwise clears the id of the item left behind.
    if (doc.empty_todo == todo.id)
        return;
    if (todo.text.empty())
        doc.empty_todo = todo.id;
    else
        doc.empty_todo.reset();
}

// A press below the page's last block is a press past the end of it: after a code
// block, a divider or a raw block a paragraph opens to type into. Below the source's
// text it puts the source's caret at its end.
DocTask press_below_page(Doc& doc, DocView& view)
{
    if (doc.mode.is_source()) {
        doc.perform_source_action(view, kit::core::editor::Action::move(kit::core::editor::Motion::DocumentEnd));
        return doc.focus(view);
    }
    auto const& blocks = doc.model.blocks;
    if (blocks.empty())
        return {};
    auto const last = blocks.back()->kind.tag;
    if (last == BlockKind::Tag::Code || last == BlockKind::Tag::Divider || last == BlockKind::Tag::Raw)
        return DocTask::batch(doc.focus(view), edit::apply(doc, view, edit::EditAction::of(edit::EditAction::Kind::AppendParagraph)));
    // The caret must not land in a folded block, so the search walks up from the last block to one
    // that is shown. With five blocks of which the last two are hidden, it goes from 4 over 3 to
    // 2. It stops at block 0 in any case, and the size test covers a mask shorter than the block
    // list.
    std::vector<bool> const hidden = edit::folded_mask(blocks, view.folded);
    std::size_t shown = blocks.size() - 1;
    while (shown > 0 && shown < hidden.size() && hidden[shown])
        --shown;
    doc.set_selection(view, DocSelection::at({ shown, blocks[shown]->text.size() }));
    return doc.focus(view);
}

// What the page's keys, the clipboard and drops write into the note as text: the
// page's edits, its pastes and images, its line moves and its formats.
bool writes_page_text(NoteMessage const& m)
{
    switch (m.tag) {
    case Tag::Edit:
    case Tag::SelectNextOccurrence:
    case Tag::FilesDropped:
    case Tag::ImagesAttached:
    case Tag::Pasted:
        return true;
    // A format without a code counts as no text. MarkdownSource and ShowAsBoard are let through,
    // so on a board these two still reach doc.apply_format instead of board::update.
    case Tag::Format:
        if (auto code = m.format_code())
            return *code != FormatCode::MarkdownSource && *code != FormatCode::ShowAsBoard;
        return false;
    default:
        return false;
    }
}

// Runs the one action a message stands for and returns the work that is left to do. The message is
// taken by a mutable reference because several cases move its text, extras or edit out; after the
// call only its tag should be relied on.
DocTask handle(Doc& doc, DocView& view, NoteMessage& m)
{
    // A board shows no page: its Markdown is not edited as text behind it, by any road.
    if (doc.board && writes_page_text(m))
        return board::update(doc, view, m);
    switch (m.tag) {
    case Tag::SlashQueryChanged:
        if (view.slash_menu)
            commands::filter_slash_commands(*view.slash_menu, m.text);
        return {};
    case Tag::Select:
        doc.set_selection(view, m.selection);
        return {};
    case Tag::SelectAndReveal:
        doc.set_selection(view, m.selection);
        return doc.scroll_to_caret(view);
    case Tag::SelectWithExtras:
        doc.set_selection(view, m.selection);
        view.extra_selections = std::move(m.extras);
        // Runs after both the main selection and the extras are in place, since it has to see the
        // whole set.
        doc.normalize_selections(view);
        return doc.scroll_to_caret(view);
    case Tag::SelectRange:
        doc.add_selection(view, m.from, m.to);
        return {};
    case Tag::SelectNextOccurrence:
        doc.select_next_occurrence(view);
        return doc.scroll_to_caret(view);
    case Tag::ClearExtraSelections:
        view.extra_selections.clear();
        return {};
    case Tag::Edit:
        return edit::apply(doc, view, std::move(m.edit));
    case Tag::FocusChanged:
        view.page_focused = m.focused;
        // Gaining and losing the focus both close the current edit group, so edits on either side
        // of the change are not joined in one.
        doc.end_edit_group();
        return {};
    case Tag::ToggleTodo:
        doc.toggle_todo_at(view, m.index);
        return {};
    case Tag::SortTodos:
        doc.sort_todos(view, m.descending);
        return {};
    case Tag::ToggleFold:
        doc.toggle_fold(view, m.index);
        return {};
    case Tag::ToggleFoldAtCaret:
        // The caret is clamped to the model before its block is used for the lookup. Where no
        // heading encloses it, nothing is folded.
        if (auto heading = enclosing_heading(doc.model.blocks, clamp(doc.model, view.selection.caret).block))
            doc.toggle_fold(view, *heading);
        return {};
    case Tag::FoldAll:
        doc.fold_all(view, m.folded);
        return {};
    case Tag::Format:
        if (auto code = m.format_code())
            return doc.apply_format(view, *code, m.level);
        return {};
    case Tag::OpenLink:
        return open_link(link_target(doc.path, m.text));
    case Tag::OpenExternally:
        return DocTask::done({ DocRequest::Kind::OpenExternally, std::move(m.text) });
    case Tag::SourceAction:
        doc.perform_source_action(view, m.action);
        // A click or a drag puts the caret where the pointer is, which is in view.
        if (m.action.kind == kit::core::editor::Kind::Click || m.action.kind == kit::core::editor::Kind::Drag)
            return {};
        return doc.source_caret_in_view(view);
    case Tag::StyleMenuToggled:
        return commands::toggle_style_menu(doc, view, m.style_menu_open);
    case Tag::Find:
        return note::find::update(doc, view, m.find);
    case Tag::RunCommand:
        // A menu code is tried before a format code, and only the format carries a level. A
        // message with neither runs nothing.
        if (auto code = m.menu_code())
            return commands::run(doc, view, *code);
        if (auto code = m.format_code())
            return commands::run(doc, view, *code, m.level);
        return {};
    case Tag::Picker:
        return picker::update(doc, view, m.picker);
    case Tag::DueMenu:
        return due_menu::update(doc, view, m.due_menu);
    case Tag::TagMenu:
        return tag_menu::update(doc, view, m.tag_menu);
    case Tag::LinkPromptChanged:
        if (view.link_prompt)
            view.link_prompt->text = std::move(m.text);
        return {};
    case Tag::LinkPromptSubmitted:
        return doc.apply_link_prompt(view);
    case Tag::LinkPromptCancelled:
        view.link_prompt.reset();
        return doc.focus(view);
    case Tag::FilesDropped: {
        std::vector<attach::Path> images;
        // Dropped paths that are not images are left out. If none remain, no task is started;
        // otherwise the images are handed on together with the note's own path.
        for (std::string const& path : m.texts) {
            if (attach::is_image(path))
                images.emplace_back(path);
        }
        if (images.empty())
            return {};
        return attach::insert_images_task(doc.path, std::move(images));
    }
    case Tag::ImagesAttached:
        // A failed attachment inserts nothing and leaves the note as it was.
        if (!m.error)
            return doc.insert_images(view, m.texts);
        return {};
    case Tag::Pasted:
        // Images win over text: the text is pasted only when the clipboard gave no images or
        // reported an error. An empty text then ends the paste without moving the view.
        if (!m.error && !m.texts.empty())
            return doc.insert_images(view, m.texts);
        if (m.text.empty())
            return {};
        doc.paste(view, m.text);
        return doc.scroll_to_caret(view);
    case Tag::Saved:
        // A save that brought no result is passed on as nullopt, so the document is told of it as
        // well. The index goes along in both cases.
        return doc.apply_save_result(m.index, m.saved ? std::optional<SavedNote>(*m.saved) : std::nullopt);
    case Tag::Replaced:
        return m.replacement ? doc.take_replacement(view, std::move(*m.replacement)) : DocTask {};
    case Tag::ScrollTo:
        return DocTask(kit::core::scroll_to(view.scroller_id, m.offset));
    case Tag::EndCardEdit:
        doc.end_card_edit(view);
        return {};
    case Tag::Board:
    case Tag::BoardTitleChanged:
    case Tag::BoardTitleSubmitted:
    case Tag::DeleteSelectedCards:
    case Tag::DeleteColumn:
    case Tag::ArchiveSelectedCards:
    case Tag::ArchiveColumn:
    case Tag::ToggleShowArchived:
    case Tag::SelectCardInDirection:
    case Tag::MoveSelectedCards:
    case Tag::OpenSelectedCard:
    case Tag::ToggleSelectedCardsDone:
    case Tag::SetSubtasksExpanded:
    case Tag::CardTitleAction:
    case Tag::CardDetailsAction:
    case Tag::NewTaskChanged:
    case Tag::NewTaskSubmitted:
    case Tag::TaskToggled:
    case Tag::TaskChanged:
    case Tag::TaskSubmitted:
    case Tag::TaskRemoved:
    case Tag::CloseCard:
    case Tag::EditSelectedCard:
    case Tag::PressedInCardPanel:
        // The board's own messages share one handler and arrive there whole. The page text
        // messages do not appear in this list; they take the same road through the test at the
        // top, but only while the note is shown as a board.
        return board::update(doc, view, m);
    case Tag::PressedBelowPage:
        return press_below_page(doc, view);
    case Tag::ShowAs:
        return doc.set_view(view, m.view);
    default:
        // The application's own: tags, backlinks, menu candidates.
        return {};
    }
}

}

DocRequest DocRequest::deliver(NoteMessage message)
{
    // The message is moved to shared, constant storage, so copies of the request point to the same
    // message and no receiver can change it for another.
    return { Kind::Deliver, {}, std::make_shared<NoteMessage const>(std::move(message)) };
}

DocTask Doc::update(DocView& view, NoteMessage message)
{
    // Set before handle, which may move parts of the message away, and before refresh_find, which
    // runs on the view afterwards.
    if (moves_find(message.tag))
        view.find.text.caret_moved = true;
    DocTask task = handle(*this, view, message);
    retain_folded(view);
    refresh_todo_hint(*this, view);
    refresh_find(view);
    refresh(view);
    return task;
}

}
