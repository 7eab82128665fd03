#include "note/doc/styleable.hpp"

#include "note/front_matter.hpp"

namespace note::doc {

namespace {

bool is_styleable(DocModel const& model, std::size_t index)
{
    Block const& block = *model.blocks[index];
    return !block.kind.is(BlockKind::Tag::Code) && !block.kind.is(BlockKind::Tag::Divider) && !is_front_matter(model, index);
}

}

bool is_front_matter(DocModel const& model, std::size_t index)
{
    if (index != 0)
        return false;
    Block const& block = *model.blocks.front();
    return block.kind.is(BlockKind::Tag::Raw) && front_matter::split(block.text).has_value();
}

std::vector<StyleablePiece> styleable_pieces(DocModel const& model, DocSelection selection)
{
    DocSelection const clamped = clamp(model, selection);
    DocPos const start = clamped.start();
    DocPos const end = clamped.end();
    std::vector<StyleablePiece> pieces;
    for (std::uint64_t i = start.block; i <= end.block; ++i) {
        std::uint64_t const from = i == start.block ? start.offset : 0;
        std::uint64_t const to = i == end.block ? end.offset : model.blocks[i]->text.size();
        if (from < to && is_styleable(model, i))
            pieces.push_back({ i, from, to });
    }
    return pieces;
}

bool DocModel::range_is_linked(DocSelection selection) const
{
    auto const pieces = styleable_pieces(*this, selection);
    return !pieces.empty() && all_piece_spans(*this, pieces, [](Span const& span) { return static_cast<bool>(span.link); });
}

void DocModel::set_link_on_range(DocSelection selection, std::optional<std::string_view> link)
{
    SharedText const target = link ? share(std::string(*link)) : SharedText();
    change_piece_spans(*this, styleable_pieces(*this, selection), [&](Span& span) { span.link = target; });
}

}
