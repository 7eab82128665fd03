/*
 * Decides what Enter does from the kind of block under the caret. split_at_caret removes the
 * selection first, then turns a typed marker into a block, moves an empty block out of its nesting
 * or kind, adds a line feed, or hands over to split, enter_in_code or the table functions. A block
 * broken in two gets the kind of its second part from continuation. The returned position is where
 * typing goes on.
 */
#include "note/edit/split.hpp"

#include "note/alert.hpp"
#include "note/edit/blocks.hpp"
#include "note/edit/table.hpp"
#include "unicode/properties.hpp"
#include "unicode/utf8.hpp"

namespace note::edit {

namespace {

using doc::Block;
using doc::BlockKind;
using doc::DocModel;
using doc::DocPos;
using Tag = BlockKind::Tag;

// The kind of the block after a break: a heading is followed by a paragraph, item 3 by item 4, and
// a ticked to-do by an unticked one.
BlockKind continuation(BlockKind kind)
{
    switch (kind.tag) {
    case Tag::Heading:
        return BlockKind::paragraph();
    case Tag::Numbered:
        kind.start += 1;
        return kind;
    case Tag::Todo:
        kind.checked = false;
        if (kind.is_ordered())
            kind.start += 1;
        return kind;
    default:
        return kind;
    }
}

void set_kind(DocModel& model, std::uint64_t i, BlockKind kind)
{
    doc::block_mut(model.blocks, i).kind = kind;
}

DocPos line_feed_at(DocModel& model, DocPos at)
{
    return model.insert_text(at.block, at.offset, "\n", {});
}

DocPos split(DocModel& model, std::uint64_t i, std::uint64_t p)
{
    Block const& block = *model.blocks[i];
    if (p > 0 || block.text.empty()) {
        // Worked out before the split, while `block` still describes the block being broken.
        BlockKind const next = continuation(block.kind);
        DocPos const caret = model.split_block(i, p);
        set_kind(model, caret.block, next);
        return caret;
    }
    // Enter before the text opens an empty block above it.
    BlockKind kind = block.kind;
    // The text keeps its own block, tick and number. The empty block above it is never ticked, and
    // above a heading it is a paragraph.
    if (kind.is(Tag::Todo))
        kind.checked = false;
    else if (!kind.is_list_item())
        kind = continuation(kind);
    Block above = Block::plain(kind, {});
    above.depth = block.depth;
    above.info = block.info;
    model.insert_blocks(i, std::span<Block const>(&above, 1));
    return { i + 1, 0 };
}

DocPos enter_in_code(DocModel& model, std::uint64_t i, std::uint64_t p)
{
    std::string_view const text = model.blocks[i]->text;
    std::size_t const feed = text.rfind('\n');
    std::size_t const line_start = feed == std::string_view::npos ? 0 : feed + 1;
    bool const at_end = p == text.size();
    std::optional<std::size_t> cut;
    // The line feed before the closing fence goes with it: "x", a line feed and the fence are cut
    // at 1, which leaves "x". Two empty lines at the end, as in "x\n\n", are cut at 1 as well.
    if (at_end && text.substr(line_start) == "```")
        cut = feed == std::string_view::npos ? 0 : feed;
    else if (at_end && text.ends_with("\n\n"))
        cut = text.size() - 2;
    if (!cut)
        return line_feed_at(model, { i, p });
    model.delete_range({ i, *cut }, { i, text.size() });
    // With no code left, the block itself becomes the paragraph, so no empty code block stays
    // behind.
    if (model.blocks[i]->text.empty()) {
        set_kind(model, i, BlockKind::paragraph());
        return { i, 0 };
    }
    return insert_block_after(model, i, BlockKind::paragraph());
}

}

std::optional<std::string> fence_marker(std::string_view text)
{
    if (!text.starts_with("```"))
        return std::nullopt;
    // A bare fence gives an empty string, which is not the same as none: it still opens a code
    // block, just without a language.
    std::string_view const rest = text.substr(3);
    std::size_t at = 0;
    while (at < rest.size()) {
        char32_t const c = unicode::decode_utf8(rest, at);
        if (c == U'`' || unicode::is_white_space(c))
            return std::nullopt;
    }
    return std::string(rest);
}

bool rule_marker(std::string_view text)
{
    return text == "---" || text == "***" || text == "___";
}

DocPos split_at_caret(DocModel& model, doc::DocSelection selection)
{
    // Only text from the start of the selection on is deleted, so that start still serves as the
    // caret below.
    model.delete_range(selection.start(), selection.end());
    std::uint64_t const i = selection.start().block;
    std::uint64_t const p = selection.start().offset;
    Block const& block = *model.blocks[i];
    std::uint64_t const n = block.text.size();
    switch (block.kind.tag) {
    case Tag::Paragraph:
        if (p == n && block.depth == 0) {
            if (auto language = fence_marker(block.text)) {
                Block& code = doc::block_mut(model.blocks, i);
                code.kind = BlockKind::code();
                code.info = language->empty() ? doc::SharedText() : doc::share(std::move(*language));
                code.delete_text(0, code.text.size());
                return { i, 0 };
            }
            if (rule_marker(block.text)) {
                Block& rule = doc::block_mut(model.blocks, i);
                rule.kind = BlockKind::divider();
                rule.delete_text(0, rule.text.size());
                // The divider's text is gone, so the caret goes to a new paragraph after it.
                return insert_block_after(model, i, BlockKind::paragraph());
            }
        }
        // Each Enter in an empty nested paragraph takes it out by one level.
        if (n == 0 && block.depth > 0) {
            doc::block_mut(model.blocks, i).depth -= 1;
            return { i, 0 };
        }
        return split(model, i, p);
    case Tag::Heading:
        return split(model, i, p);
    case Tag::Bullet:
    case Tag::Numbered:
    case Tag::Todo:
        if (n > 0)
            return split(model, i, p);
        // An empty item climbs one level per Enter; at depth 0 it turns into a paragraph.
        if (block.depth > 0)
            doc::block_mut(model.blocks, i).depth -= 1;
        else
            set_kind(model, i, BlockKind::paragraph());
        return { i, 0 };
    case Tag::Quote:
        // A callout's tag stands alone on its first line: Enter there starts its body on
        // the next line of the same paragraph.
        if (auto const alert = alert::detect(block.text); alert && p > alert->name_end && p <= std::min(block.text.find('\n'), n))
            return line_feed_at(model, { i, p });
        if (n > 0)
            return split(model, i, p);
        set_kind(model, i, BlockKind::paragraph());
        return { i, 0 };
    case Tag::Code:
        return enter_in_code(model, i, p);
    case Tag::Divider:
        return insert_block_after(model, i, BlockKind::paragraph());
    case Tag::Raw:
        // Leaving the table is tried before adding a row; when neither applies, the block is
        // treated as plain verbatim text.
        if (auto below = leave_table(model, { i, p }))
            return *below;
        if (auto added = add_row_in_table(model, { i, p }))
            return *added;
        // A line typed after the end of verbatim Markdown would be read back as a block of
        // its own (or into the verbatim one), never as the grey source the page shows.
        if (p == n)
            return insert_block_after(model, i, BlockKind::paragraph());
        return line_feed_at(model, { i, p });
    }
    return { i, p };
}

}
