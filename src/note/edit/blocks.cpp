/*
 * Inserts an empty block below another, and marks by index the blocks that folded headings hide.
 */
#include "note/edit/blocks.hpp"

namespace note::edit {

doc::DocPos insert_block_after(doc::DocModel& model, std::uint64_t index, doc::BlockKind kind)
{
    doc::Block block = doc::Block::plain(kind, {});
    block.depth = model.blocks[index]->depth;
    model.blocks.insert(model.blocks.begin() + static_cast<std::ptrdiff_t>(index) + 1, doc::share(std::move(block)));
    return { index + 1, 0 };
}

std::vector<bool> folded_mask(std::vector<doc::SharedBlock> const& blocks, std::set<std::uint64_t> const& folded)
{
    // Callers must accept an empty mask, not one false flag per block.
    if (folded.empty())
        return {};
    std::vector<bool> hidden(blocks.size(), false);
    std::size_t i = 0;
    while (i < blocks.size()) {
        doc::Block const& block = *blocks[i];
        if (!block.kind.is(doc::BlockKind::Tag::Heading) || !folded.contains(block.id)) {
            ++i;
            continue;
        }
        std::size_t const end = doc::section_end(blocks, i);
        for (std::size_t k = i + 1; k < end; ++k)
            hidden[k] = true;
        // Jumps past the section, so folded headings inside it need no visit. A folded heading at
        // 2 whose section ends at 5 hides 3 and 4.
        i = end;
    }
    return hidden;
}

}
