#include "note/doc/editable.hpp"

#include "base/siphash.hpp"
#include "note/board/edits.hpp"
#include "note/board/model.hpp"
#include "note/doc/caret_scroll.hpp"
#include "note/doc/follow.hpp"
#include "note/doc/replace.hpp"
#include "note/front_matter.hpp"
#include "note/markdown.hpp"
#include "unicode/chars.hpp"

#include <fmt/format.h>

#include <tuple>
#include <utility>

namespace note::doc {

namespace {

constexpr std::string_view BOARD_VIEW = "board";

}

bool Doc::is_board_note() const
{
    if (!is_front_matter(model, 0))
        return false;
    auto const header = front_matter::split(model.blocks.front()->text);
    auto const view = front_matter::view(*header);
    return view && *view == BOARD_VIEW;
}

DocPos Doc::type_over_selection(DocView& view, std::string_view text, SpanStyle const& style)
{
    DocSelection const range = clamp(model, view.selection);
    model.delete_range(range.start(), range.end());
    DocPos const after = model.insert_text(range.start().block, range.start().offset, text, style);
    view.selection = DocSelection::at(clamp(model, after));
    return after;
}

DocTask Doc::focus(DocView& view)
{
    // A board has no page to take the keys: they stay with the board.
    if (board)
        return {};
    if (mode.is_source())
        return kit::core::focus(view.source_id);
    view.page_focused = true;
    return kit::core::focus(view.page_id);
}

DocMode DocMode::source_with(std::string_view text)
{
    return { kit::core::editor::Content(text) };
}

DiskStamp stamp_of(std::string_view text, std::optional<std::filesystem::file_time_type> modified)
{
    return { base::siphash13(text), modified };
}

Doc Doc::create(LoadedNote loaded)
{
    Doc doc;
    doc.disk_stamp = stamp_of(loaded.text, loaded.modified);
    doc.doc_id = next_counter();
    doc.saved_text = share(std::move(loaded.text));
    doc.model = markdown::parse(doc.saved_text);
    doc.saved_blocks = doc.model.blocks;
    doc.path = std::move(loaded.path);
    // No pane shows a new document yet: its board is built as for a view just made.
    DocView unshown;
    doc.refresh(unshown);
    return doc;
}

namespace {

// The block of a card or column added for a title still being typed.
std::optional<std::size_t> waiting_block(Doc const& doc)
{
    if (!doc.board || !doc.board->title_edit || !doc.board->title_edit->is_new)
        return std::nullopt;
    return board::block_index(doc.model, doc.board->title_edit->id);
}

// The note's model with its text's blocks only.
DocModel content_model(Doc const& doc)
{
    DocModel written = doc.model;
    written.blocks = doc.content_blocks();
    return written;
}

}

std::vector<SharedBlock> Doc::content_blocks() const
{
    auto blocks = model.blocks;
    if (auto waiting = waiting_block(*this))
        blocks.erase(blocks.begin() + static_cast<std::ptrdiff_t>(*waiting));
    return blocks;
}

std::string Doc::current_text() const
{
    if (!mode.is_source())
        return markdown::write(waiting_block(*this) ? content_model(*this) : model);
    std::string text = mode.source->text();
    // Text typed on the empty line after the last line break takes that break away; the
    // file keeps the final line break it had.
    std::string_view const saved = saved_text.view();
    if (!text.empty() && !text.ends_with('\n') && !text.ends_with('\r') && (saved.ends_with('\n') || saved.ends_with('\r')))
        text += saved.ends_with("\r\n") ? "\r\n" : saved.substr(saved.size() - 1);
    return text;
}

ContentSnapshot Doc::content() const
{
    // A waiting card is rare and its board small: the text is written now.
    if (mode.is_source() || waiting_block(*this))
        return { std::nullopt, model.line_ending, model.byte_order_mark, current_text() };
    return { snapshot({}), model.line_ending, model.byte_order_mark, {} };
}

std::string ContentSnapshot::text() const
{
    if (!blocks)
        return source;
    DocModel model = blocks->model();
    model.line_ending = line_ending;
    model.byte_order_mark = byte_order_mark;
    return markdown::write(model);
}

bool Doc::has_unsaved_changes() const
{
    return revision != saved_revision || board::title_edit_changes(*this);
}

void Doc::mark_saved()
{
    saved_revision = revision;
    keep_saved_blocks();
}

void Doc::keep_saved_blocks()
{
    // In source mode the model is not the content; the saved text is compared there.
    if (revision == saved_revision && !mode.is_source())
        saved_blocks = content_blocks();
    else
        saved_blocks.clear();
}

namespace {

// Equal spans written alike: how their emphasis is written counts too.
bool same_span(Span const& a, Span const& b)
{
    return a == b && a.style.underscore == b.style.underscore && a.style.bold_underscore == b.style.bold_underscore;
}

// The note's text blocks against the saved ones, read in place: a keystroke in a long
// note must not copy its list of blocks, and the block that differed last time is
// looked at first. Blocks an edit never touched are still shared with the saved ones;
// only the copies are compared, field by field, as the writer reads them.
bool same_blocks(Doc const& doc, std::vector<SharedBlock> const& saved)
{
    auto const& now = doc.model.blocks;
    auto const waiting = waiting_block(doc);
    if (now.size() - (waiting ? 1 : 0) != saved.size())
        return false;
    auto const differ = [&](std::size_t i) {
        SharedBlock const& kept = saved[waiting && i > *waiting ? i - 1 : i];
        if (now[i] == kept)
            return false;
        Block const& a = *now[i];
        Block const& b = *kept;
        return a.kind != b.kind || a.depth != b.depth || a.text != b.text || !(a.info == b.info) || a.item_column != b.item_column
            || !std::equal(a.spans.begin(), a.spans.end(), b.spans.begin(), b.spans.end(), same_span);
    };
    if (doc.last_difference < now.size() && doc.last_difference != waiting && differ(doc.last_difference))
        return false;
    for (std::size_t i = 0; i < now.size(); ++i) {
        if (i != waiting && differ(i)) {
            doc.last_difference = i;
            return false;
        }
    }
    return true;
}

// The source editor's text is its file's only when it is as long; the length is
// counted from its lines, without joining them.
bool source_is(kit::core::editor::Content const& source, std::string_view saved)
{
    std::size_t size = source.line_count() - 1;
    for (std::size_t i = 0; i < source.line_count(); ++i)
        size += source.line(i).size();
    return size <= saved.size() && saved.size() <= size + 2;
}

}

void Doc::content_changed()
{
    revision += 1;
    // While a save runs, its answer settles whether the note is saved.
    if (saving)
        return;
    bool const back = mode.is_source()
        ? source_is(*mode.source, saved_text.view()) && current_text() == saved_text.view()
        : !saved_blocks.empty() && same_blocks(*this, saved_blocks);
    if (back)
        saved_revision = revision;
}

bool reads_as(std::string_view text, std::string_view saved)
{
    // Blank lines and white space after the last text are no content to a reader; the
    // model keeps them only to write the file back byte for byte.
    return text == saved || unicode::chars::trim_end(text) == unicode::chars::trim_end(saved);
}

DocTask Doc::set_text(DiskText text)
{
    // Disk text never overwrites pending edits; those meet it in the reload merge.
    if (has_unsaved_changes() || saving)
        return {};
    return replace_task(*this, Replacing::Reload, std::move(text));
}

DocTask Doc::revert_to(DiskText text)
{
    return replace_task(*this, Replacing::Revert, std::move(text));
}

DocTask Doc::take_replacement(DocView& view, Replacement&& ready)
{
    if (ready.document != doc_id || saving)
        return {};
    if (ready.revision != revision) {
        // What was typed since stays, unsaved; a merge is made again with it, and a
        // reload or revert is not taken over it. A revert asked for says so.
        if (ready.how == Replacing::Revert)
            return DocTask::done({ DocRequest::Kind::Notice, std::string(REVERT_NOT_MADE) });
        if (ready.how != Replacing::Merge)
            return {};
        return replace_task(*this, Replacing::Merge, ready.file, ready.base);
    }
    if (ready.how == Replacing::Reload && has_unsaved_changes())
        return {};
    disk_stamp = ready.stamp;
    saved_text = ready.saved;
    if (ready.model) {
        // Whatever brings the file's text in (a change made elsewhere, a save merged with
        // one, a revert) is one more undo step: the note before it, and the steps before
        // that, stay.
        bool const was_saved = revision == saved_revision;
        end_edit_group();
        DocSnapshot before = snapshot(view.selection);
        // The carets, the find and the pickers over the page stay with their text, as
        // in every other pane of the note.
        std::vector<SharedBlock> const shown = model.blocks;
        DocSelection const selection = view.selection;
        auto extra = view.extra_selections;
        auto folded = view.folded;
        replace_content(view, std::move(*ready.model), ready.text.view());
        view.selection = selection;
        view.extra_selections = std::move(extra);
        view.folded = std::move(folded);
        (void)follow_change(*this, shown, view);
        push_undo(std::move(before));
        revision += 1;
        if (was_saved)
            saved_revision = revision;
    }
    if (ready.how == Replacing::Revert) {
        mark_saved();
        times_as_file += 1;
    } else
        keep_saved_blocks();
    return {};
}

void Doc::reload_text(DocView& view, std::string_view text)
{
    undo_stack.clear();
    redo_stack.clear();
    last_snapshot_blocks = {};
    replace_content(view, text);
}

void Doc::replace_content(DocView& view, std::string_view text)
{
    replace_content(view, markdown::parse(text), text);
}

void Doc::replace_content(DocView& view, DocModel parsed, std::string_view text)
{
    model = std::move(parsed);
    end_edit_group();
    clamp_selection(view);
    view.folded.clear();
    if (mode.is_source())
        mode = DocMode::source_with(text);
    refresh_find(view);
    refresh(view);
}

void Doc::refresh(DocView& view)
{
    if (mode.is_source()) {
        if (board)
            view.board_view_kept = { board->scroll, board->viewport };
        board.reset();
        return;
    }
    bool const wanted = is_board_note();
    if (board) {
        if (!wanted)
            board.reset();
        else
            board::rebuild(*board, model);
        return;
    }
    if (!wanted)
        return;
    close_popups(view);
    view.extra_selections.clear();
    board = std::make_unique<board::Board>();
    std::tie(board->scroll, board->viewport) = std::exchange(view.board_view_kept, {});
    board::rebuild(*board, model);
}

DocTask Doc::toggle_source(DocView& view)
{
    view.link_prompt.reset();
    view.link_picker.reset();
    view.due_menu.reset();
    view.tag_menu.reset();
    end_edit_group();
    if (!mode.is_source()) {
        // A card title being typed is part of what the source shows.
        board::commit_title_edit(*this, view);
        mode = DocMode::source_with(markdown::write(model));
        view.page_focused = false;
        return kit::core::focus(view.source_id);
    }
    std::string const text = mode.source->text();
    std::vector<SharedBlock> const before = model.blocks;
    if (text != markdown::write(model))
        model = markdown::parse(text);
    view.page_focused = true;
    mode = DocMode::page();
    // The page's caret stays with its text, wherever the source moved it, as it does
    // in every other pane of the note.
    (void)follow_change(*this, before, view);
    // A note saved in the source comes back as blocks to compare with.
    if (revision == saved_revision)
        keep_saved_blocks();
    return kit::core::focus(view.page_id);
}

DocTask Doc::set_board_view(DocView& view, bool on)
{
    board::commit_title_edit(*this, view);
    if (on) {
        set_front_matter_key(*this, view, "view", BOARD_VIEW);
        return {};
    }
    set_front_matter_key(*this, view, "view", std::nullopt);
    view.page_focused = true;
    return kit::core::focus(view.page_id);
}

void Doc::retain_folded(DocView& view) const
{
    if (view.folded.empty())
        return;
    std::set<std::uint64_t> kept;
    auto const& blocks = model.blocks;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        Block const& block = *blocks[i];
        if (!block.kind.is(BlockKind::Tag::Heading) || !view.folded.contains(block.id))
            continue;
        bool const caret_inside = view.selection.is_empty() && i < view.selection.caret.block
            && section_end(blocks, i) > view.selection.caret.block;
        if (!caret_inside)
            kept.insert(block.id);
    }
    view.folded = std::move(kept);
}

DocTask Doc::scroll_to_caret(DocView const& view) const
{
    return kit::core::operate(caret_scroll(view.scroller_id, view.page_id));
}

void set_front_matter_key(Doc& doc, DocView& view, std::string_view key, std::optional<std::string_view> value)
{
    auto const& model = doc.model;
    std::string_view const header = is_front_matter(model, 0) ? *front_matter::split(model.blocks.front()->text) : std::string_view();
    // An empty header has no lines, not one blank line that would stay between the keys.
    std::vector<std::string> all = header.empty() ? std::vector<std::string> {} : front_matter::lines(header);
    auto const found = front_matter::key_line(all, key);
    if (found && value)
        all[*found] = fmt::format("{}: {}", key, *value);
    else if (found)
        all.erase(all.begin() + static_cast<std::ptrdiff_t>(*found));
    else if (value)
        all.insert(all.begin(), fmt::format("{}: {}", key, *value));
    else
        return;
    std::string text;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (i > 0)
            text += '\n';
        text += all[i];
    }
    if (text == header)
        return;
    auto before = doc.begin_edit(view);
    front_matter::replace_block(doc.model, text);
    doc.finish_edit(std::move(before), Coalesce::No);
    doc.refresh(view);
}

}
