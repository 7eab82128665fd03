/*
 * Indents, moves and duplicates either the lines of one code or raw block or whole blocks. Line
 * moves and copies get their bounds from line_range and go through replace_lines; block moves and
 * copies get theirs from block_range, and move_if_in then carries the selection along. How deep a
 * block may sit depends on the one before it, so depths are settled front to back, and a block
 * move ends by lifting items that have lost their parent.
 */
#include "note/edit/rearrange.hpp"

#include "note/edit/table.hpp"

#include <algorithm>

namespace note::edit {

namespace {

using doc::Block;
using doc::BlockKind;
using doc::DocModel;
using doc::DocPos;
using doc::DocSelection;
using Tag = BlockKind::Tag;

constexpr std::string_view INDENT = "    ";
constexpr std::uint8_t MAX_DEPTH = 8;

bool is_plain_lines(Block const& block)
{
    return block.kind.is(Tag::Code) || block.kind.is(Tag::Raw);
}

bool in_one_plain_block(DocModel const& model, DocSelection selection)
{
    return selection.anchor.block == selection.caret.block && is_plain_lines(*model.blocks[selection.anchor.block]);
}

// A mask shorter than the block list leaves the blocks past its end visible.
bool is_hidden(std::vector<bool> const& hidden, std::size_t i)
{
    return i < hidden.size() && hidden[i];
}

// Offsets before the line keep their place; the others move, but not past the line's start.
// Removing 4 spaces at 10 takes a caret at 12 to 10, not 8, since it stood inside the removed
// spaces.
void shift_offset(std::uint64_t& offset, std::uint64_t line_start, std::int64_t shift)
{
    if (offset >= line_start)
        offset = std::max<std::int64_t>(static_cast<std::int64_t>(offset) + shift, static_cast<std::int64_t>(line_start));
}

DocSelection indent_lines(DocModel& model, DocSelection selection, bool outdent)
{
    std::uint64_t const b = selection.anchor.block;
    std::uint64_t const start = selection.start().offset;
    std::uint64_t const end = selection.end().offset;
    auto starts = doc::line_starts_in_range(model.blocks[b]->text, start, end);
    // A line that begins exactly where the selection ends is left out, unless the selection starts
    // there too, as a bare caret at a line start does.
    std::erase_if(starts, [&](std::uint64_t s) { return !(s < end || s == start); });
    Block& block = doc::block_mut(model.blocks, b);
    // Back to front, so an edit never moves a line start still to be handled. With lines at 0 and
    // 6 and a caret at 8, indenting takes the caret to 12 and then to 16.
    for (auto it = starts.rbegin(); it != starts.rend(); ++it) {
        std::uint64_t const line = *it;
        std::int64_t shift = 0;
        if (outdent) {
            std::uint64_t spaces = 0;
            while (spaces < INDENT.size() && line + spaces < block.text.size() && block.text[line + spaces] == ' ')
                ++spaces;
            block.delete_text(line, line + spaces);
            shift = -static_cast<std::int64_t>(spaces);
        } else {
            block.insert_text(line, INDENT, {});
            shift = static_cast<std::int64_t>(INDENT.size());
        }
        shift_offset(selection.anchor.offset, line, shift);
        shift_offset(selection.caret.offset, line, shift);
    }
    return selection;
}

// The deepest a block may sit, given the one before it: one deeper than a list item, level with a
// nested block of another kind, else 0. A block that is not a list item gets at least 1.
std::uint8_t depth_limit(DocModel const& model, std::size_t i)
{
    std::uint8_t limit = 0;
    if (i > 0) {
        Block const& before = *model.blocks[i - 1];
        if (before.kind.is_list_item())
            limit = before.depth + 1;
        else if (before.depth > 0)
            limit = before.depth;
    }
    if (!model.blocks[i]->kind.is_list_item())
        limit = std::max<std::uint8_t>(limit, 1);
    return limit;
}

// List items from `from` on that a move left deeper than anything before them can
// hold come out of their nesting as far as they must, and the items nested in them
// with them: the page then shows what the file reads back as.
void lift_orphaned_items(DocModel& model, std::size_t from, std::size_t to)
{
    // Going forward measures each item against a predecessor already lifted: items at depths 1 and
    // 2 moved to the top become 0 and 1. Past `to` the walk goes on only while items still need
    // lifting.
    for (std::size_t i = from; i < model.blocks.size(); ++i) {
        Block const& block = *model.blocks[i];
        std::uint8_t const limit = depth_limit(model, i);
        bool const orphaned = block.kind.is_list_item() && block.depth > limit;
        if (orphaned)
            doc::block_mut(model.blocks, i).depth = limit;
        else if (i >= to)
            break;
    }
}

// The blocks a move or a copy takes: [a, b), hidden blocks after it included.
std::pair<std::size_t, std::size_t> block_range(DocModel const& model, DocSelection selection, std::vector<bool> const& hidden)
{
    DocPos const start = selection.start();
    DocPos const end = selection.end();
    std::size_t b = end.block + 1;
    // An end at offset 0 covers nothing of its block, so that block stays out.
    if (end.offset == 0 && start.block < end.block)
        b = end.block;
    while (b < model.blocks.size() && is_hidden(hidden, b))
        ++b;
    return { start.block, std::min(b, model.blocks.size()) };
}

void move_if_in(DocPos& pos, std::size_t a, std::size_t b, std::int64_t shift)
{
    // An end at offset 0 of block b, which block_range left out, travels too, so the selection
    // still ends just after the moved blocks.
    if ((pos.block >= a && pos.block < b) || (pos.block == b && pos.offset == 0))
        pos.block = static_cast<std::uint64_t>(static_cast<std::int64_t>(pos.block) + shift);
}

DocSelection replace_lines(DocModel& model, DocSelection selection, std::uint64_t from, std::uint64_t to, std::string const& text, std::int64_t shift)
{
    Block& block = doc::block_mut(model.blocks, selection.anchor.block);
    block.delete_text(from, to);
    block.insert_text(from, text, {});
    selection.anchor.offset = static_cast<std::uint64_t>(static_cast<std::int64_t>(selection.anchor.offset) + shift);
    selection.caret.offset = static_cast<std::uint64_t>(static_cast<std::int64_t>(selection.caret.offset) + shift);
    return selection;
}

DocSelection move_plain_lines(DocModel& model, DocSelection selection, bool up)
{
    std::string const text = model.blocks[selection.anchor.block]->text;
    auto const [ls, le] = line_range(text, selection);
    std::string const moved = text.substr(ls, le - ls);
    if (up) {
        if (ls == 0)
            return selection;
        // The line feed before the selected lines is at ls - 1, so the search for the previous one
        // starts at ls - 2. In "ab\ncd" with the caret on the second line, ls is 3 and p is 0,
        // which gives "cd\nab" and a shift of -3.
        std::size_t const feed = ls >= 2 ? text.rfind('\n', ls - 2) : std::string::npos;
        std::uint64_t const p = feed == std::string::npos ? 0 : feed + 1;
        std::string const above = text.substr(p, ls - 1 - p);
        return replace_lines(model, selection, p, le, moved + "\n" + above, static_cast<std::int64_t>(p) - static_cast<std::int64_t>(ls));
    }
    if (le == text.size())
        return selection;
    std::size_t const feed = text.find('\n', le + 1);
    std::uint64_t const q = feed == std::string::npos ? text.size() : feed;
    std::string const below = text.substr(le + 1, q - le - 1);
    // The lines travel by the length of the line below and its line feed: for "ab\ncde", q is 6
    // and le is 2, a shift of 4.
    return replace_lines(model, selection, ls, q, below + "\n" + moved, static_cast<std::int64_t>(q - le));
}

// Whether the ordered item at `i` is the first of a list at its depth: its number is
// then the list's first, not the one Enter gave it in the list it left.
bool opens_nested_list(DocModel const& model, std::size_t i)
{
    Block const& item = *model.blocks[i];
    if (!item.kind.is_ordered())
        return false;
    // Deeper blocks on the way back are nested content and passed over; the first block at the
    // same or a smaller depth decides.
    for (std::size_t j = i; j > 0; --j) {
        Block const& before = *model.blocks[j - 1];
        if (before.depth == item.depth)
            return !before.kind.is_ordered();
        if (before.depth < item.depth)
            return true;
    }
    return true;
}

}

std::pair<std::uint64_t, std::uint64_t> line_range(std::string_view text, DocSelection selection)
{
    std::uint64_t const s = std::min(selection.anchor.offset, selection.caret.offset);
    std::uint64_t e = std::max(selection.anchor.offset, selection.caret.offset);
    // For "ab\ncd" selected from 0 to 3, e drops to 2, so the range is 0 to 2 and not 0 to 5.
    if (s < e && text[e - 1] == '\n')
        e -= 1;
    std::size_t const before = s == 0 ? std::string_view::npos : text.rfind('\n', s - 1);
    std::uint64_t const start = before == std::string_view::npos ? 0 : before + 1;
    std::size_t const after = text.find('\n', e);
    return { start, after == std::string_view::npos ? text.size() : after };
}

DocSelection indent(DocModel& model, DocSelection selection, bool outdent)
{
    DocPos const start = selection.start();
    DocPos const end = selection.end();
    Block const& first = *model.blocks[start.block];
    if (auto moved = tab_in_table(model, selection, outdent))
        return *moved;
    if (is_plain_lines(first) && selection.anchor.block == selection.caret.block)
        return indent_lines(model, selection, outdent);
    if (first.kind.is_list_item() || start.block != end.block || first.depth > 0) {
        // Front to back, so each block is limited by the new depth of the one before it. An item
        // after a top-level paragraph has the limit 0 and stays where it is.
        for (std::size_t i = start.block; i <= end.block; ++i) {
            Block const& block = *model.blocks[i];
            if (outdent) {
                if (block.depth > 0)
                    doc::block_mut(model.blocks, i).depth -= 1;
                continue;
            }
            if (!block.kind.is_list_item() && block.depth == 0)
                continue;
            if (block.depth < MAX_DEPTH && block.depth < depth_limit(model, i)) {
                Block& nested = doc::block_mut(model.blocks, i);
                nested.depth += 1;
                // Asked after the depth has changed, because the answer depends on the new depth.
                if (opens_nested_list(model, i))
                    nested.kind.start = 1;
            }
        }
        return selection;
    }
    if (outdent)
        return selection;
    // What gets here is a selection inside one top-level block that is not a list item, so Tab
    // replaces it with a tab character.
    model.delete_range(start, end);
    return DocSelection::at(model.insert_text(start.block, start.offset, "\t", {}));
}

DocSelection move_lines(DocModel& model, DocSelection selection, bool up, std::vector<bool> const& hidden)
{
    if (in_one_plain_block(model, selection))
        return move_plain_lines(model, selection, up);
    auto const [a, b] = block_range(model, selection, hidden);
    auto& blocks = model.blocks;
    auto const at = [&](std::size_t i) { return blocks.begin() + static_cast<std::ptrdiff_t>(i); };
    std::int64_t shift = 0;
    if (up) {
        std::size_t v = a;
        // Skips hidden blocks to reach the visible one that heads them, so the range jumps over a
        // folded section as a whole.
        while (v > 0 && is_hidden(hidden, v - 1))
            --v;
        if (v == 0)
            return selection;
        --v;
        std::rotate(at(v), at(a), at(b));
        shift = static_cast<std::int64_t>(v) - static_cast<std::int64_t>(a);
    } else {
        if (b >= blocks.size())
            return selection;
        std::size_t c = b + 1;
        while (c < blocks.size() && is_hidden(hidden, c))
            ++c;
        std::rotate(at(a), at(b), at(c));
        shift = static_cast<std::int64_t>(c - b);
    }
    std::size_t const moved_from = up ? a - static_cast<std::size_t>(-shift) : a;
    // Covers the blocks that changed places and, through the + 1, the block after them, whose
    // predecessor is new as well.
    lift_orphaned_items(model, moved_from, (up ? b : a + static_cast<std::size_t>(shift) + (b - a)) + 1);
    move_if_in(selection.anchor, a, b, shift);
    move_if_in(selection.caret, a, b, shift);
    return selection;
}

DocSelection duplicate(DocModel& model, DocSelection selection, std::vector<bool> const& hidden)
{
    if (in_one_plain_block(model, selection)) {
        std::string const text = model.blocks[selection.anchor.block]->text;
        auto const [ls, le] = line_range(text, selection);
        std::string const copy = "\n" + text.substr(ls, le - ls);
        // Equal bounds delete nothing: "ab" with the caret at 1 becomes "ab\nab" with the caret at
        // 4, inside the copy.
        return replace_lines(model, selection, le, le, copy, static_cast<std::int64_t>(copy.size()));
    }
    auto const [a, b] = block_range(model, selection, hidden);
    std::vector<Block> copies;
    for (std::size_t i = a; i < b; ++i)
        copies.push_back(*model.blocks[i]);
    model.insert_blocks(b, copies);
    move_if_in(selection.anchor, a, b, static_cast<std::int64_t>(copies.size()));
    move_if_in(selection.caret, a, b, static_cast<std::int64_t>(copies.size()));
    return selection;
}

}
