// Formatting commands: inline styles, block kinds, dividers, and the codes that
// switch views or open prompts.
#include "note/doc/editable.hpp"
#include "note/doc/styleable.hpp"
#include "note/edit/blocks.hpp"

#include <algorithm>

namespace note::doc {

namespace {

using Tag = BlockKind::Tag;

// The inline styles a format code toggles.
enum class InlineFlag { Bold, Italic, Strikethrough, Code };

// Gives a pointer to member, so toggle_inline can read and flip one chosen flag on whatever
// SpanStyle it meets, instead of repeating its logic for each style. The return after the switch
// only serves a value outside the enumerators.
bool SpanStyle::*flag_of(InlineFlag kind)
{
    switch (kind) {
    case InlineFlag::Bold:
        return &SpanStyle::bold;
    case InlineFlag::Italic:
        return &SpanStyle::italic;
    case InlineFlag::Strikethrough:
        return &SpanStyle::strikethrough;
    case InlineFlag::Code:
        return &SpanStyle::code;
    }
    return &SpanStyle::code;
}

// The Markdown written around text by type_markers. Its length matters as much as its characters,
// since the selection is moved by marker.size().
std::string_view marker_of(InlineFlag kind)
{
    switch (kind) {
    case InlineFlag::Bold:
        return "**";
    case InlineFlag::Italic:
        return "*";
    case InlineFlag::Strikethrough:
        return "~~";
    case InlineFlag::Code:
        return "`";
    }
    return "`";
}

// A block of verbatim Markdown (a table, a footnote definition, a quote holding a list)
// is drawn as its source, and its text is written as it stands: a style goes in as its
// markers, typed at the caret or around the selection, which stays on the same text.
bool type_markers(Doc& doc, DocView& view, InlineFlag kind)
{
    // Works on a clamped copy, as the offsets below go straight into insert_text. The view's own
    // selection is read again later, only for its direction.
    DocSelection const selection = clamp(doc.model, view.selection);
    DocPos const start = selection.start();
    DocPos const end = selection.end();
    // Declines anything but a selection inside one verbatim block that is not the front matter.
    // Returning false leaves the note untouched and lets toggle_inline go on with span styles.
    if (start.block != end.block || !doc.model.blocks[start.block]->kind.is(Tag::Raw) || is_front_matter(doc.model, start.block))
        return false;
    std::string_view const marker = marker_of(kind);
    view.extra_selections.clear();
    auto before = doc.begin_edit(view);
    // The closing marker goes in first. Inserted the other way round, the opening marker would
    // push the text along and end.offset would no longer point at the end of the selection.
    if (!selection.is_empty())
        (void)doc.model.insert_text(end.block, end.offset, marker, {});
    (void)doc.model.insert_text(start.block, start.offset, marker, {});
    bool const forward = !(view.selection.caret < view.selection.anchor);
    // Both ends move by one marker, because only the opening one stands before them. Bold on the
    // "b" of "abc" (1 to 2) gives "a**b**c" with 3 to 4 selected, still the "b".
    DocPos const inner_start { start.block, start.offset + marker.size() };
    DocPos const inner_end { end.block, end.offset + marker.size() };
    // Keeps the caret at the end it was on, so that extending the selection afterwards moves the
    // same end as before.
    view.selection = selection.is_empty() ? DocSelection::at(inner_start) : forward ? DocSelection { inner_start, inner_end } : DocSelection { inner_end, inner_start };
    view.pending_style.reset();
    doc.finish_edit(std::move(before), Coalesce::No);
    return true;
}

// Has three outcomes: markers typed into a verbatim block, a pending style for the next typed text
// when nothing is selected, or a change to the spans of the selection. Only the first and the last
// are edits of the note; the pending style lives in the view alone.
void toggle_inline(Doc& doc, DocView& view, InlineFlag kind)
{
    if (type_markers(doc, view, kind))
        return;
    if (view.selection.is_empty()) {
        // Starts from the style in force at the caret, so the other flags carry over. Calling it
        // twice at the same caret flips the flag and flips it back.
        SpanStyle style = doc.current_style(view);
        bool SpanStyle::*const flag = flag_of(kind);
        style.*flag = !(style.*flag);
        view.pending_style = style;
        return;
    }
    view.extra_selections.clear();
    auto before = doc.begin_edit(view);
    auto const pieces = styleable_pieces(doc.model, view.selection);
    bool SpanStyle::*const flag = flag_of(kind);
    // Must be worked out before any span changes, since it decides one value for all of them. With
    // one bold and one plain piece it is false, so both become bold; the next call finds it true
    // and clears both.
    bool const all = all_piece_spans(doc.model, pieces, [flag](Span const& span) { return span.style.*flag; });
    change_piece_spans(doc.model, pieces, [&](Span& span) { span.style.*flag = !all; });
    doc.clamp_selection(view);
    doc.finish_edit(std::move(before), Coalesce::No);
}

bool has_target_kind(BlockKind const& kind, BlockKind const& target)
{
    if (kind.tag != target.tag)
        return false;
    return !kind.is(Tag::Heading) || kind.level == target.level;
}

// The block list with blocks first..last turned into one code block of their
// texts, one line each; positions in them move into its text.
void merge_into_code(DocModel& model, DocSelection& selection, std::size_t first, std::size_t last)
{
    std::string text;
    std::vector<std::uint64_t> starts;
    for (std::size_t i = first; i <= last; ++i) {
        if (i > first)
            text += '\n';
        // The offset in the joined text at which each block's own text begins. "ab" and "cd"
        // become "ab\ncd" with starts 0 and 3, so offset 1 in the second block becomes 3 + 1 = 4.
        starts.push_back(text.size());
        text += model.blocks[i]->text;
    }
    // Refers into the list, so depth, id and source are taken from it before blocks[first] is
    // overwritten below.
    Block const& head = *model.blocks[first];
    Block code = Block::plain(BlockKind::code(), std::move(text));
    code.depth = head.depth;
    // The code block goes on under the id of the first block, so what follows that block by its id
    // still finds it.
    code.id = head.id;
    ParseSource::replace(code.source, head.source);
    // Erases first + 1 to last and leaves the slot at first for the new block. With first equal to
    // last the range is empty.
    model.blocks.erase(model.blocks.begin() + static_cast<std::ptrdiff_t>(first) + 1,
        model.blocks.begin() + static_cast<std::ptrdiff_t>(last) + 1);
    model.blocks[first] = share(std::move(code));
    // Places inside the run go to the joined text. Places after it move up by the number of blocks
    // erased, and places before it stay.
    for (DocPos* pos : { &selection.anchor, &selection.caret }) {
        if (pos->block >= first && pos->block <= last)
            *pos = { first, starts[pos->block - first] + pos->offset };
        else if (pos->block > last)
            pos->block -= last - first;
    }
}

// A code block cut into one paragraph per line; positions in it follow their line.
void split_code_lines(DocModel& model, DocSelection& selection, std::size_t index)
{
    Block const& code = *model.blocks[index];
    std::vector<std::string> lines;
    std::string_view text = code.text;
    // Yields one line more than there are line feeds, so an empty text gives one empty line and a
    // trailing feed gives an empty last one. The list is never empty, which paragraphs.size() - 1
    // below relies on.
    while (true) {
        std::size_t const feed = text.find('\n');
        lines.emplace_back(text.substr(0, feed));
        if (feed == std::string_view::npos)
            break;
        text.remove_prefix(feed + 1);
    }
    std::vector<SharedBlock> paragraphs;
    for (auto& line : lines) {
        Block paragraph = Block::plain(BlockKind::paragraph(), std::move(line));
        // Each paragraph keeps the depth of the code block, so the lines stay at the same nesting.
        paragraph.depth = code.depth;
        paragraphs.push_back(share(std::move(paragraph)));
    }
    for (DocPos* pos : { &selection.anchor, &selection.caret }) {
        if (pos->block == index) {
            std::size_t line = 0;
            std::uint64_t offset = pos->offset;
            // Each step takes off a line and its line feed. In "ab\ncd", offset 4 exceeds 2, so it
            // becomes 4 - 3 = 1 on the second line; offset 2 does not and stays at the end of the
            // first.
            while (line + 1 < paragraphs.size() && offset > paragraphs[line]->text.size()) {
                offset -= paragraphs[line]->text.size() + 1;
                ++line;
            }
            *pos = { index + line, std::min<std::uint64_t>(offset, paragraphs[line]->text.size()) };
        } else if (pos->block > index) {
            // One block is replaced by paragraphs.size() blocks, so later places move down by one
            // less than that.
            pos->block += paragraphs.size() - 1;
        }
    }
    model.blocks.erase(model.blocks.begin() + static_cast<std::ptrdiff_t>(index));
    model.blocks.insert(model.blocks.begin() + static_cast<std::ptrdiff_t>(index), paragraphs.begin(), paragraphs.end());
}

// Changes the kind in place and settles the depth that goes with it. Code never arrives here as a
// target, since change_block_kinds merges the blocks for it.
void set_block_kind(Block& block, BlockKind const& target)
{
    // Read before the switch, because the list cases overwrite the kind and then need to know what
    // it was.
    bool const was_list_item = block.kind.is_list_item();
    switch (target.tag) {
    case Tag::Paragraph:
        block.kind = BlockKind::paragraph();
        return;
    // Headings and quotes are put at the outermost level, whatever the block was nested in.
    case Tag::Heading:
        block.set_kind(target);
        block.depth = 0;
        return;
    case Tag::Quote:
        block.kind = BlockKind::quote();
        block.depth = 0;
        return;
    case Tag::Bullet:
    case Tag::Numbered:
    case Tag::Todo:
        block.kind = target;
        // A block that was no list item comes up one level as it becomes one: a paragraph at depth
        // 1 becomes an item at depth 0. An item that only changes its marker keeps its depth.
        if (!was_list_item && block.depth > 0)
            block.depth -= 1;
        return;
    case Tag::Code:
    case Tag::Divider:
    case Tag::Raw:
        return;
    }
}

// Dividers and verbatim blocks have no say in whether a command toggles off, and keep their kind
// when the blocks around them change to anything but code.
bool is_target_block(Block const& block)
{
    return !block.kind.is(Tag::Divider) && !block.kind.is(Tag::Raw);
}

// Applies a block kind to every block the selection touches, or takes it off when all of them have
// it already. The selection is carried in a local copy through merges and splits and goes back to
// the view at the end.
void change_block_kinds(Doc& doc, DocView& view, BlockKind target)
{
    view.extra_selections.clear();
    auto before = doc.begin_edit(view);
    DocModel& model = doc.model;
    DocSelection selection = clamp(model, view.selection);
    std::size_t const first = std::min(selection.anchor.block, selection.caret.block);
    std::size_t const last = std::max(selection.anchor.block, selection.caret.block);
    bool any = false;
    bool all_have = true;
    for (std::size_t i = first; i <= last; ++i) {
        Block const& block = *model.blocks[i];
        if (!is_target_block(block))
            continue;
        any = true;
        all_have = all_have && has_target_kind(block.kind, target);
    }
    if (!any)
        return;
    // Makes the command a toggle: three bullets given the bullet command become paragraphs, while
    // two bullets and a paragraph all become bullets. For code blocks this leads to the split
    // below.
    if (all_have)
        target = BlockKind::paragraph();
    if (target.is(Tag::Code)) {
        merge_into_code(model, selection, first, last);
    } else {
        // Goes from the last block to the first, because a split adds blocks behind the index it
        // works on. The indexes still to come stay right.
        for (std::size_t i = last + 1; i-- > first;) {
            if (model.blocks[i]->kind.is(Tag::Code))
                split_code_lines(model, selection, i);
        }
        // Taken anew from the selection, which the splits have moved. Lines of a split code block
        // that lie outside the selection stay paragraphs and do not get the target kind.
        std::size_t const from = std::min(selection.anchor.block, selection.caret.block);
        std::size_t const to = std::max(selection.anchor.block, selection.caret.block);
        for (std::size_t i = from; i <= to; ++i) {
            if (is_target_block(*model.blocks[i]))
                set_block_kind(block_mut(model.blocks, i), target);
        }
    }
    view.selection = clamp(model, selection);
    doc.finish_edit(std::move(before), Coalesce::No);
}

}

// The view switches come first since they must work whatever is shown. Every other command acts on
// the page and does nothing while it is not shown.
DocTask Doc::apply_format(DocView& view, FormatCode code, std::uint8_t level)
{
    using enum FormatCode;
    if (code == MarkdownSource)
        return toggle_source(view);
    if (code == ShowAsBoard) {
        // From the source this goes straight to the board; otherwise it turns the board on or off.
        if (mode.is_source())
            return set_view(view, NoteView::Board);
        return set_board_view(view, !is_board_note());
    }
    if (!shows_page())
        return {};
    switch (code) {
    case Bold:
        toggle_inline(*this, view, InlineFlag::Bold);
        return {};
    case Italic:
        toggle_inline(*this, view, InlineFlag::Italic);
        return {};
    case Strikethrough:
        toggle_inline(*this, view, InlineFlag::Strikethrough);
        return {};
    case InlineCode:
        toggle_inline(*this, view, InlineFlag::Code);
        return {};
    case Link:
        // Link is a toggle as well: a selection that is already linked loses its link and no
        // prompt opens.
        if (!view.selection.is_empty() && model.range_is_linked(view.selection)) {
            remove_link(view);
            return {};
        }
        // The prompt keeps the selection as its range, as the keys go to its field from here on.
        view.link_prompt = LinkPrompt { {}, view.selection };
        view.page_focused = false;
        return kit::core::focus(view.link_prompt_id);
    case LinkToNote:
        return open_link_picker(view, false);
    case Text:
        // Level 0 is body text, and levels above 6 are brought down to 6, the deepest heading in
        // Markdown.
        change_block_kinds(*this, view, level == 0 ? BlockKind::paragraph() : BlockKind::heading(std::min<std::uint8_t>(level, 6)));
        return {};
    case BulletList:
        change_block_kinds(*this, view, BlockKind::bullet('-'));
        return {};
    case NumberedList:
        change_block_kinds(*this, view, BlockKind::numbered(1, '.'));
        return {};
    case Checklist:
        change_block_kinds(*this, view, BlockKind::todo('-', false));
        return {};
    case Quote:
        change_block_kinds(*this, view, BlockKind::quote());
        return {};
    case CodeBlock:
        change_block_kinds(*this, view, BlockKind::code());
        return {};
    case Divider:
        insert_divider(view);
        return scroll_to_caret(view);
    case InsertImage:
        return start_insert_image();
    case MarkdownSource:
    case ShowAsBoard:
        break;
    }
    return {};
}

// Removes the selected text, then puts the divider after the block that held its start, with a new
// paragraph below for the caret. A caret in the middle of a block does not split it.
void Doc::insert_divider(DocView& view)
{
    view.extra_selections.clear();
    auto before = begin_edit(view);
    DocSelection const range = clamp(model, view.selection);
    model.delete_range(range.start(), range.end());
    std::uint64_t const b = range.start().block;
    Block const& block = *model.blocks[b];
    DocPos paragraph;
    // An empty block turns into the divider itself, so no blank block is left above it. Code and
    // front matter are kept even when empty, and the divider goes after them.
    if (block.text.empty() && !block.kind.is(Tag::Code) && !is_front_matter(model, b)) {
        block_mut(model.blocks, b).kind = BlockKind::divider();
        paragraph = edit::insert_block_after(model, b, BlockKind::paragraph());
    } else {
        DocPos const divider = edit::insert_block_after(model, b, BlockKind::divider());
        paragraph = edit::insert_block_after(model, divider.block, BlockKind::paragraph());
    }
    view.selection = DocSelection::at(paragraph);
    finish_edit(std::move(before), Coalesce::No);
}

}
