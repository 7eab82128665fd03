/*
 * Cuts a selection into byte ranges, one per block, that can carry inline styles, and reads or
 * sets links over them. A cursor built from the clamped selection walks the blocks; the vector
 * form drains that cursor, and the two link methods pass the result to the span templates of the
 * header. Code, divider and raw blocks yield no piece, so a link set across them leaves them as
 * they are.
 */
#include "note/doc/styleable.hpp"

#include "note/front_matter.hpp"

namespace note::doc {

namespace {

bool is_styleable(DocModel const& model, std::size_t index)
{
    Block const& block = *model.blocks[index];
    // Verbatim Markdown is written as it stands: a style on it would be drawn, never written.
    return !block.kind.is(BlockKind::Tag::Code) && !block.kind.is(BlockKind::Tag::Divider) && !block.kind.is(BlockKind::Tag::Raw);
}

}

bool is_front_matter(DocModel const& model, std::size_t index)
{
    if (index != 0)
        return false;
    Block const& block = *model.blocks.front();
    return block.kind.is(BlockKind::Tag::Raw) && front_matter::split(block.text).has_value();
}

StyleableCursor styleable_cursor(DocModel const& model, DocSelection selection)
{
    DocSelection const clamped = clamp(model, selection);
    return { clamped.start(), clamped.end(), clamped.start().block };
}

std::optional<StyleablePiece> next_styleable_piece(DocModel const& model, StyleableCursor& cursor)
{
    while (cursor.next_block <= cursor.end.block) {
        // Advanced before the block is judged, so a skipped block is not met again and the next
        // call resumes after a returned piece.
        std::uint64_t const i = cursor.next_block++;
        std::uint64_t const from = i == cursor.start.block ? cursor.start.offset : 0;
        std::uint64_t const to = i == cursor.end.block ? cursor.end.offset : model.blocks[i]->text.size();
        // A selection that ends at offset 0 of its last block gives 0 < 0 there, so that block
        // adds no empty piece.
        if (from < to && is_styleable(model, i))
            return StyleablePiece { i, from, to };
    }
    return std::nullopt;
}

std::vector<StyleablePiece> styleable_pieces(DocModel const& model, DocSelection selection)
{
    std::vector<StyleablePiece> pieces;
    StyleableCursor cursor = styleable_cursor(model, selection);
    while (auto piece = next_styleable_piece(model, cursor))
        pieces.push_back(*piece);
    return pieces;
}

bool DocModel::range_is_linked(DocSelection selection) const
{
    auto const pieces = styleable_pieces(*this, selection);
    // The span test is true without any span, so a bare caret needs the emptiness check to count
    // as not linked.
    return !pieces.empty() && all_piece_spans(*this, pieces, [](Span const& span) { return static_cast<bool>(span.style.link); });
}

void DocModel::set_link_on_range(DocSelection selection, std::optional<std::string_view> link)
{
    SharedText const target = link ? share(std::string(*link)) : SharedText();
    change_piece_spans(*this, styleable_pieces(*this, selection), [&](Span& span) { span.style.link = target; });
}

}
