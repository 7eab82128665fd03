/*
 * Carries out Backspace and Delete on the model. Both remove a range outright, then try to delete
 * one unit within the caret's block, and only at the block's edge change structure or involve a
 * neighbour. They return the new position and leave undo and clamping to the caller.
 */
#include "note/edit/delete.hpp"

#include "note/doc/steps.hpp"

#include <algorithm>

namespace note::edit {

namespace {

using doc::Block;
using doc::BlockKind;
using doc::DocModel;
using doc::DocPos;
using Tag = BlockKind::Tag;

// The offset must be above 0, since the Line case looks from `offset - 1`; `delete_backward`
// checks this before calling.
std::uint64_t target_before(std::string_view text, std::uint64_t offset, DeleteUnit unit)
{
    switch (unit) {
    case DeleteUnit::Grapheme:
        return doc::prev_grapheme(text, offset);
    case DeleteUnit::Word:
        return doc::prev_word_start(text, offset);
    case DeleteUnit::Line: {
        // From a line start the line feed itself goes, joining the two lines.
        std::size_t const feed = text.rfind('\n', offset - 1);
        if (feed == std::string_view::npos)
            return 0;
        // In "ab\ncd", offset 5 gives min(4, 3) = 3 and deletes "cd"; offset 3 gives min(2, 3) = 2
        // and deletes the line feed.
        return std::min<std::uint64_t>(offset - 1, feed + 1);
    }
    }
    return offset;
}

std::uint64_t target_after(std::string_view text, std::uint64_t offset, DeleteUnit unit)
{
    switch (unit) {
    case DeleteUnit::Grapheme:
        return doc::next_grapheme(text, offset);
    case DeleteUnit::Word:
        return doc::next_word_end(text, offset);
    case DeleteUnit::Line: {
        // At a line's end the line feed itself goes, joining the two lines.
        std::size_t const feed = text.find('\n', offset);
        if (feed == std::string_view::npos)
            return text.size();
        // In "ab\ncd", offset 0 gives 2 and keeps the line feed; offset 2 stands on it and gives
        // 3.
        return feed == offset ? offset + 1 : feed;
    }
    }
    return offset;
}

DocPos end_of(DocModel const& model, std::uint64_t block)
{
    return { block, model.blocks[block]->text.size() };
}

// The first block, or a top-level paragraph or raw block, meets the block above.
DocPos join_above(DocModel& model, std::uint64_t b)
{
    if (b == 0)
        return { 0, 0 };
    std::uint64_t const a = b - 1;
    Block const& above = *model.blocks[a];
    Block const& here = *model.blocks[b];
    if (above.kind.is(Tag::Divider)) {
        // A divider has no text to join. A block with text takes the divider's place; an empty one
        // is removed and the caret lands on the divider. Both end at index `a`.
        if (!here.text.empty())
            model.remove_block(a);
        else
            model.remove_block(b);
        return { a, 0 };
    }
    if (!above.text.empty()) {
        // Text never moves into or out of raw Markdown: "---" followed by typed
        // text would end the front matter on the next save.
        if (above.kind.is(Tag::Raw) || here.kind.is(Tag::Raw))
            return { b, 0 };
        return model.join_with_next(a);
    }
    // An empty block above is removed rather than joined, so the lower block keeps its kind and
    // moves up to index `a`.
    model.remove_block(a);
    return { a, 0 };
}

}

DocPos delete_backward(DocModel& model, doc::DocSelection selection, DeleteUnit unit)
{
    // The start is still valid after the deletion, as nothing before it changes.
    if (!selection.is_empty()) {
        model.delete_range(selection.start(), selection.end());
        return selection.start();
    }
    DocPos const caret = selection.caret;
    Block const& block = *model.blocks[caret.block];
    if (caret.offset > 0) {
        std::uint64_t const target = target_before(block.text, caret.offset, unit);
        model.delete_range({ caret.block, target }, caret);
        return { caret.block, target };
    }
    switch (block.kind.tag) {
    case Tag::Paragraph:
        if (block.depth > 0) {
            // One level per press, with the caret left where it is.
            doc::block_mut(model.blocks, caret.block).depth -= 1;
            return caret;
        }
        return join_above(model, caret.block);
    case Tag::Raw:
        return join_above(model, caret.block);
    case Tag::Heading:
    case Tag::Bullet:
    case Tag::Numbered:
    case Tag::Todo:
    case Tag::Quote:
    case Tag::Code:
        // Only the kind changes, and the depth stays. A bullet at depth 2 thus becomes a paragraph
        // first, needs two more presses to reach depth 0, and meets the block above on the fourth.
        doc::block_mut(model.blocks, caret.block).kind = BlockKind::paragraph();
        return caret;
    case Tag::Divider: {
        model.remove_block(caret.block);
        std::uint64_t const before = caret.block == 0 ? 0 : caret.block - 1;
        // The caret goes to the end of the block above, or of the new first block if the divider
        // was first. The count is read after the removal, which keeps the index in range.
        return end_of(model, std::min<std::uint64_t>(before, model.blocks.size() - 1));
    }
    }
    return caret;
}

doc::DocSelection delete_forward(DocModel& model, doc::DocSelection selection, DeleteUnit unit)
{
    if (!selection.is_empty()) {
        model.delete_range(selection.start(), selection.end());
        return doc::DocSelection::at(selection.start());
    }
    DocPos const caret = selection.caret;
    Block const& block = *model.blocks[caret.block];
    if (caret.offset < block.text.size()) {
        std::uint64_t const target = target_after(block.text, caret.offset, unit);
        model.delete_range(caret, { caret.block, target });
        return doc::DocSelection::at(caret);
    }
    std::uint64_t const b = caret.block;
    // The last block has nothing below to join, so it stays even when empty.
    if (b + 1 >= model.blocks.size())
        return doc::DocSelection::at(caret);
    if (block.text.empty()) {
        model.remove_block(b);
        // The next block has moved up to index `b`, so this is its start, with its kind and depth
        // untouched.
        return doc::DocSelection::at({ b, 0 });
    }
    Block const& next = *model.blocks[b + 1];
    if (next.kind.is(Tag::Divider)) {
        // The divider is removed without joining what lies beyond it; that takes another press.
        model.remove_block(b + 1);
        return doc::DocSelection::at(caret);
    }
    // As for Backspace: no text moves into or out of raw Markdown.
    if (block.kind.is(Tag::Raw) || next.kind.is(Tag::Raw))
        return doc::DocSelection::at(caret);
    return doc::DocSelection::at(model.join_with_next(b));
}

}
