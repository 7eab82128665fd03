/*
 * Applies one `EditAction` to the note. Typing, breaks and deletions go through `edit_text`, which
 * runs `edit_at` at one caret or at each of several; the other kinds work on the main selection,
 * the model or the clipboard. A typical edit calls `begin_edit` before touching the model, then
 * sets a clamped selection, then hands the earlier state to `finish_edit`. That order matters,
 * because the state to go back to must be captured before the change.
 */
#include "note/edit/apply.hpp"

#include "note/attach.hpp"

#include "note/edit/blocks.hpp"
#include "note/edit/delete.hpp"
#include "note/edit/rearrange.hpp"
#include "note/edit/shortcuts.hpp"
#include "note/edit/split.hpp"

#include <algorithm>

namespace note::edit {

namespace {

using doc::Block;
using doc::BlockKind;
using doc::Coalesce;
using doc::Doc;
using doc::DocView;
using doc::DocModel;
using doc::DocPos;
using doc::DocSelection;
using doc::DocTask;
using Kind = EditAction::Kind;
using Tag = BlockKind::Tag;

// The edit at one caret; the new caret.
DocPos edit_at(DocModel& model, DocSelection selection, EditAction const& action, doc::SpanStyle const& style)
{
    switch (action.kind) {
    case Kind::Insert:
        return apply_block_shortcut(model, selection, action.text, style);
    case Kind::Enter:
        return split_at_caret(model, selection);
    case Kind::LineBreak: {
        // The start survives the deletion, as only what follows it is removed. The block is looked
        // up after the deletion, so the test sees the block that now holds the caret.
        DocPos const start = selection.start();
        model.delete_range(start, selection.end());
        Block const& block = *model.blocks[start.block];
        // These two kinds take no line feed in their text, so the break splits the block as Enter
        // does.
        if (block.kind.is(Tag::Heading) || block.kind.is(Tag::Divider))
            return split_at_caret(model, DocSelection::at(start));
        return model.insert_text(start.block, start.offset, "\n", {});
    }
    case Kind::Backspace:
        return delete_backward(model, selection, action.unit);
    case Kind::Delete:
        return delete_forward(model, selection, action.unit).caret;
    default:
        return selection.caret;
    }
}

// Counts one separator between neighbouring blocks: texts of 3 and 5 bytes give 3 + 1 + 5 = 9. The
// model must hold at least one block, or the final subtraction would wrap.
std::uint64_t total_length(DocModel const& model)
{
    std::uint64_t total = 0;
    for (auto const& block : model.blocks)
        total += block->text.size() + 1;
    return total - 1;
}

// Flattens a position to the same count: offset 2 in block 1, after a block of 3 bytes, is 2 + 3 +
// 1 = 6.
std::uint64_t absolute(DocModel const& model, DocPos pos)
{
    std::uint64_t at = pos.offset;
    for (std::uint64_t i = 0; i < pos.block; ++i)
        at += model.blocks[i]->text.size() + 1;
    return at;
}

DocPos from_absolute(DocModel const& model, std::uint64_t at)
{
    // The inverse of `absolute`: 6 passes a first block of 3 bytes, leaving 6 - 4 = 2 in block 1.
    // A value equal to a block's length is that block's end, not the next one's start, and one
    // past the whole text falls to the end of the last block.
    for (std::uint64_t i = 0; i < model.blocks.size(); ++i) {
        std::uint64_t const length = model.blocks[i]->text.size();
        if (at <= length)
            return doc::clamp(model, DocPos { i, at });
        at -= length + 1;
    }
    std::uint64_t const last = model.blocks.size() - 1;
    return { last, model.blocks[last]->text.size() };
}

bool coalesces(EditAction const& action, bool was_empty)
{
    // Word and line deletions are steps of their own, as are edits that replace a range. For
    // Insert the unit means nothing, so it is not consulted.
    bool const by_grapheme = action.kind == Kind::Insert || action.unit == DeleteUnit::Grapheme;
    return was_empty && by_grapheme && (action.kind == Kind::Insert || action.kind == Kind::Backspace || action.kind == Kind::Delete);
}

void at_every_caret(Doc& doc, DocView& view, EditAction const& action, doc::SpanStyle const& style, Coalesce coalesce, doc::Instant now)
{
    std::vector<DocSelection> all = std::move(view.extra_selections);
    view.extra_selections.clear();
    all.push_back(view.selection);
    DocSelection const main = view.selection;
    // Sorted last to first, so an edit does not shift the selections still waiting. With carets at
    // 2 and 5 in "abcdef", typing "x" edits at 5 first, and 2 is still right afterwards.
    std::stable_sort(all.begin(), all.end(), [](DocSelection const& a, DocSelection const& b) { return b.start() < a.start(); });
    auto before = doc.begin_edit(view);
    struct Caret {
        std::uint64_t at;
        bool main;
    };
    std::vector<Caret> carets;
    for (auto const& selection : all) {
        std::uint64_t const length_before = total_length(doc.model);
        // Clamped each time, because the edits already made may have shortened or joined the
        // blocks this selection refers to.
        DocPos const caret = edit_at(doc.model, doc::clamp(doc.model, selection), action, style);
        // Signed, as a deletion shrinks the text. The carets already recorded lie further on, so
        // they move by this change: in the example the caret at 6 becomes 7 once "x" goes in at 2.
        std::int64_t const change = static_cast<std::int64_t>(total_length(doc.model)) - static_cast<std::int64_t>(length_before);
        for (auto& earlier : carets)
            earlier.at = static_cast<std::uint64_t>(std::max<std::int64_t>(0, static_cast<std::int64_t>(earlier.at) + change));
        // Kept as a flat offset because a later split or join renumbers blocks, while one number
        // can simply be shifted. The flag compares by value, so an extra selection equal to the
        // main one carries it too.
        carets.push_back({ absolute(doc.model, doc::clamp(doc.model, caret)), selection == main });
    }
    std::optional<DocPos> main_caret;
    std::vector<DocSelection> extras;
    for (auto const& caret : carets) {
        DocPos const pos = from_absolute(doc.model, caret.at);
        if (caret.main) {
            // When more than one caret is flagged, the last stays the main one and the previous
            // joins the extras.
            if (main_caret)
                extras.push_back(DocSelection::at(*main_caret));
            main_caret = pos;
        } else {
            extras.push_back(DocSelection::at(pos));
        }
    }
    view.selection = DocSelection::at(main_caret.value_or(DocPos {}));
    doc.clamp_selection(view);
    doc.finish_edit(std::move(before), coalesce, now);
    view.extra_selections = std::move(extras);
    doc.normalize_selections(view);
}

void at_main_caret(Doc& doc, DocView& view, EditAction const& action, doc::SpanStyle const& style, Coalesce coalesce, doc::Instant now)
{
    auto before = doc.begin_edit(view);
    DocPos const caret = edit_at(doc.model, doc::clamp(doc.model, view.selection), action, style);
    view.selection = doc::clamp(doc.model, DocSelection::at(caret));
    doc.finish_edit(std::move(before), coalesce, now);
}

std::optional<DocTask> menu_trigger(Doc& doc, DocView& view, std::string_view text)
{
    // No value means the text is inserted as usual. Menus open only for a single typed byte at a
    // single caret.
    if (text.size() != 1 || !view.extra_selections.empty())
        return std::nullopt;
    if (text == "[" && doc::caret_after_bracket(doc, view)) {
        // The bracket already in the text is taken back, and the second one is never inserted
        // because the caller returns with this task.
        doc.delete_backward(view);
        return doc.open_link_picker(view, true);
    }
    if (text == "@" && doc.caret_after_space_in_todo(view))
        return doc.open_due_menu(view);
    // A "#" typed into a link's text opens no tag, as it would open none there when read.
    if (text == "#" && doc::caret_after_space(doc, view) && !doc.current_style(view).link)
        return doc.open_tag_menu(view);
    return std::nullopt;
}

bool closes_inline(std::string_view text)
{
    return text == "*" || text == "_" || text == "~" || text == ")" || text == "`" || text == "]";
}

void inline_shortcut(Doc& doc, DocView& view, doc::SpanStyle const& style)
{
    view.extra_selections.clear();
    auto before = doc.begin_edit(view);
    // Runs after the closing character has been written by its own edit, and records the rewrite
    // as a separate one that does not coalesce.
    auto const done = apply_inline_shortcut(doc.model, doc::clamp(doc.model, view.selection.caret));
    // With no match the captured state is dropped and `finish_edit` is not called.
    if (!done)
        return;
    view.selection = doc::clamp(doc.model, DocSelection::at(done->caret));
    doc.finish_edit(std::move(before), Coalesce::No);
    // The flag just closed is taken off the style for what is typed next, so the text after the
    // closing mark does not continue it.
    if (done->flag != InlineShortcut::Flag::None)
        view.pending_style = without_flag(style, done->flag);
}

DocTask edit_text(Doc& doc, DocView& view, EditAction const& action, doc::Instant now)
{
    bool const several = !view.extra_selections.empty();
    // Read before the edit, which leaves the selection empty either way.
    bool const was_empty = view.selection.is_empty();
    doc::SpanStyle style;
    if (action.kind == Kind::Insert) {
        // Menus are tried first: a character that opens one is not inserted and leaves the pending
        // style alone.
        if (auto task = menu_trigger(doc, view, action.text))
            return std::move(*task);
        // Read before the pending style is cleared, and passed on to the insertion.
        style = doc.current_style(view);
        view.pending_style.reset();
    }
    Coalesce const coalesce = coalesces(action, was_empty) ? Coalesce::Yes : Coalesce::No;
    if (several) {
        at_every_caret(doc, view, action, style, coalesce, now);
    } else {
        at_main_caret(doc, view, action, style, coalesce, now);
        if (action.kind == Kind::Insert && was_empty && closes_inline(action.text))
            inline_shortcut(doc, view, style);
    }
    return doc.scroll_to_caret(view);
}

void delete_selection(Doc& doc, DocView& view)
{
    view.extra_selections.clear();
    auto before = doc.begin_edit(view);
    DocSelection const range = doc::clamp(doc.model, view.selection);
    DocPos const start = range.start();
    DocPos const end = range.end();
    DocPos caret = start;
    // Within one block the block stays, as Backspace leaves it: cutting an item's whole
    // text leaves the empty item with the caret in it, where the next typing goes.
    if (start.block == end.block || start.offset != 0 || end.offset != doc.model.blocks[end.block]->text.size()) {
        doc.model.delete_range(start, end);
    } else {
        // Here whole blocks are selected, from the start of one to the end of a later one. The
        // deletion leaves one empty block; a list item is removed as well, while other kinds stay
        // as the place to type.
        bool const list_item = doc.model.blocks[start.block]->kind.is_list_item();
        doc.model.delete_range({ start.block, 0 }, end);
        if (list_item) {
            // Tested after the range has collapsed and before the removal. Deleting items 1 to 3
            // of five blocks puts the caret at the start of the old block 4, now block 1; deleting
            // 1 to 4 puts it at the end of block 0.
            bool const was_last = start.block + 1 == doc.model.blocks.size();
            doc.model.remove_block(start.block);
            if (start.block == 0)
                caret = { 0, 0 };
            else if (was_last)
                caret = { start.block - 1, doc.model.blocks[start.block - 1]->text.size() };
            else
                caret = { start.block, 0 };
        }
    }
    view.selection = doc::clamp(doc.model, DocSelection::at(caret));
    doc.finish_edit(std::move(before), Coalesce::No);
}

void append_paragraph(Doc& doc, DocView& view)
{
    view.extra_selections.clear();
    auto before = doc.begin_edit(view);
    doc.model.blocks.push_back(doc::share(Block::plain(BlockKind::paragraph(), {})));
    view.selection = DocSelection::at({ doc.model.blocks.size() - 1, 0 });
    // Always a step of its own, even where the change test would see none.
    doc.end_edit_group();
    // Stands in for `finish_edit`: the earlier state is pushed directly, so `content_changed` has
    // to be called here too.
    doc.push_undo(std::move(before));
    doc.content_changed();
}

// Tab, Shift+Tab, moves and copies: one discrete step each.
DocTask rearrange(Doc& doc, DocView& view, EditAction const& action)
{
    bool const by_blocks = action.kind == Kind::MoveLines || action.kind == Kind::Duplicate;
    // In source mode moves and copies do nothing, but Indent and Outdent still go on.
    if (by_blocks && doc.mode.is_source())
        return {};
    view.extra_selections.clear();
    // The mask is indexed by block, so it must be built before the edit renumbers them.
    std::vector<bool> const hidden = folded_mask(doc.model.blocks, view.folded);
    auto before = doc.begin_edit(view);
    DocSelection const selection = doc::clamp(doc.model, view.selection);
    DocSelection after = selection;
    switch (action.kind) {
    case Kind::Indent:
    case Kind::Outdent:
        after = indent(doc.model, selection, action.kind == Kind::Outdent);
        break;
    case Kind::MoveLines:
        after = move_lines(doc.model, selection, action.up, hidden);
        break;
    // Duplicate, the one kind left of the four that `apply` sends here.
    default:
        after = duplicate(doc.model, selection, hidden);
        break;
    }
    view.selection = doc::clamp(doc.model, after);
    doc.finish_edit(std::move(before), Coalesce::No);
    if (by_blocks)
        doc.retain_folded(view);
    return doc.scroll_to_caret(view);
}

}

DocTask apply(Doc& doc, DocView& view, EditAction action, doc::Instant now)
{
    switch (action.kind) {
    case Kind::Insert:
    case Kind::Enter:
    case Kind::LineBreak:
    case Kind::Backspace:
    case Kind::Delete:
        return edit_text(doc, view, action, now);
    case Kind::Paste:
        // Nothing worth inserting as text: the clipboard's files or image are attached.
        if (attach::pastes_clipboard_images(action.text))
            return attach::paste_task(action.text, doc.path);
        // Image files named by the pasted text are attached; other text goes to the ordinary paste
        // below.
        if (auto files = attach::pasted_image_files(action.text))
            return attach::insert_images_task(doc.path, std::move(*files));
        doc.paste(view, action.text);
        return doc.scroll_to_caret(view);
    case Kind::DeleteSelection:
        delete_selection(doc, view);
        return doc.scroll_to_caret(view);
    case Kind::SelectAll:
        if (doc.mode.is_source()) {
            doc.perform_source_action(view, kit::core::editor::Action::edit(kit::core::editor::Kind::SelectAll));
            return {};
        }
        // Runs from the default position to the end of the last block, so the model must not be
        // empty.
        doc.set_selection(view, { {}, { doc.model.blocks.size() - 1, doc.model.blocks.back()->text.size() } });
        return {};
    case Kind::AppendParagraph:
        append_paragraph(doc, view);
        return doc.scroll_to_caret(view);
    case Kind::Indent:
    case Kind::Outdent:
    case Kind::MoveLines:
    case Kind::Duplicate:
        return rearrange(doc, view, action);
    }
    return {};
}

DocTask apply(Doc& doc, DocView& view, EditAction action)
{
    return apply(doc, view, std::move(action), std::chrono::steady_clock::now());
}

}
