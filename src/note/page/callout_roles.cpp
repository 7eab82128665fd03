#include "note/page/callout_roles.hpp"

#include "note/alert.hpp"

namespace note::page {

namespace {

using doc::Block;
using Tag = doc::BlockKind::Tag;

std::optional<alert::Alert> header_of(Block const& b)
{
    if (!b.kind.is(Tag::Quote))
        return std::nullopt;
    return alert::detect(b.text);
}

bool continues(Block const& b, OpenCallout const& open)
{
    // A quote read as a quote of its own starts one; one read with the quote before it
    // or made by an edit goes on with it.
    return b.kind.is(Tag::Quote) && b.depth == open.depth && (!b.source || b.source->joined) && !header_of(b);
}

}

std::optional<OpenCallout> left_open(Block const& block, CalloutRole const& role)
{
    if (!role.in_callout())
        return std::nullopt;
    return OpenCallout { role.alert, block.depth };
}

CalloutRole role_of(std::vector<doc::SharedBlock> const& blocks, std::size_t i, std::optional<OpenCallout> const& open)
{
    Block const& b = *blocks[i];
    CalloutRole role;
    if (auto const header = header_of(b))
        role = { ROLE_HEADER, 0, static_cast<std::uint8_t>(header->kind) };
    else if (open && continues(b, *open))
        role = { ROLE_CONTINUATION, 0, open->kind };
    if (auto const now = left_open(b, role); now && (i + 1 == blocks.size() || !continues(*blocks[i + 1], *now)))
        role.last = 1;
    return role;
}

}
