/*
 * Brings positions into the model's range, block first, because the offset's limit is the length
 * of the block chosen; the model must hold at least one block.
 */
#include "note/doc/position.hpp"

#include "note/doc.hpp"
#include "unicode/utf8.hpp"

#include <algorithm>

namespace note::doc {

DocPos clamp(DocModel const& model, DocPos pos)
{
    std::uint64_t const block = std::min<std::uint64_t>(pos.block, model.blocks.size() - 1);
    std::string_view const text = model.blocks[block]->text;
    // Offset 2 within a two-byte character starting at 1 becomes 1.
    std::uint64_t const offset = unicode::floor_char_boundary(text, std::min<std::uint64_t>(pos.offset, text.size()));
    return { block, offset };
}

DocSelection clamp(DocModel const& model, DocSelection selection)
{
    return { clamp(model, selection.anchor), clamp(model, selection.caret) };
}

}
