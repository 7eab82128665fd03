/*
 * Cuts a block list into leaves of 32 pointers under inner chunks of 32 leaves, and builds a chunk
 * only where the previous tree holds a different one at the same place. Chunks are matched by
 * position alone, so replacing a block renews its leaf and inner chunk, while an insertion shifts
 * the blocks behind it and renews their chunks too. Lookup and comparison rely on the order and
 * full leaves this leaves behind.
 */
#include "note/doc/block_tree.hpp"

#include <algorithm>

namespace note::doc {

namespace {

constexpr std::size_t LEAF = 32;
constexpr std::size_t INNER = LEAF * 32;

}

BlockTree::BlockTree(std::vector<SharedBlock> const& blocks, BlockTree const& previous)
    : m_size(blocks.size())
{
    m_top.reserve((m_size + INNER - 1) / INNER);
    for (std::size_t from = 0; from < m_size; from += INNER) {
        std::size_t const t = from / INNER;
        // Rounded up so that a short tail gets its own leaf: with 1100 blocks the second inner
        // chunk starts at 1024, covers 76 blocks and has 3 leaves, the last of 12.
        std::size_t const leaves = (std::min(from + INNER, m_size) - from + LEAF - 1) / LEAF;
        Inner const* old_inner = t < previous.m_top.size() ? previous.m_top[t].get() : nullptr;
        // True only when an old leaf exists at this place, so the loop below may then dereference
        // old_inner. The sizes are compared first to keep std::equal inside both ranges.
        auto const kept = [&](std::size_t l) {
            std::size_t const leaf_from = from + l * LEAF;
            std::size_t const leaf_to = std::min(leaf_from + LEAF, m_size);
            auto const* old_leaf = old_inner && l < old_inner->size() ? (*old_inner)[l].get() : nullptr;
            return old_leaf && old_leaf->size() == leaf_to - leaf_from
                && std::equal(old_leaf->begin(), old_leaf->end(), blocks.begin() + static_cast<std::ptrdiff_t>(leaf_from));
        };
        // An inner chunk whose leaves all hold the same records is shared whole, without
        // taking a reference to each of its leaves.
        bool all_kept = old_inner && old_inner->size() == leaves;
        for (std::size_t l = 0; all_kept && l < leaves; ++l)
            all_kept = kept(l);
        if (all_kept) {
            m_top.push_back(previous.m_top[t]);
            continue;
        }
        Inner inner;
        inner.reserve(leaves);
        for (std::size_t l = 0; l < leaves; ++l) {
            std::size_t const leaf_from = from + l * LEAF;
            std::size_t const leaf_to = std::min(leaf_from + LEAF, m_size);
            if (kept(l))
                inner.push_back((*old_inner)[l]);
            else
                inner.push_back(std::make_shared<Leaf const>(blocks.begin() + static_cast<std::ptrdiff_t>(leaf_from),
                    blocks.begin() + static_cast<std::ptrdiff_t>(leaf_to)));
        }
        m_top.push_back(std::make_shared<Inner const>(std::move(inner)));
    }
}

std::vector<SharedBlock> BlockTree::blocks() const
{
    std::vector<SharedBlock> out;
    out.reserve(m_size);
    for (auto const& inner : m_top) {
        for (auto const& leaf : *inner)
            out.insert(out.end(), leaf->begin(), leaf->end());
    }
    return out;
}

SharedBlock const& BlockTree::at(std::size_t index) const
{
    // Works without a search because only the last leaf and last inner chunk may be short: index
    // 1100 is inner chunk 1, leaf 76 / 32 = 2, slot 12. The index must be below m_size.
    return (*(*m_top[index / INNER])[index % INNER / LEAF])[index % LEAF];
}

bool BlockTree::same_as(std::vector<SharedBlock> const& blocks, std::size_t& look_first) const
{
    if (blocks.size() != m_size)
        return false;
    auto const differ = [](SharedBlock const& a, SharedBlock const& b) { return a != b && !Block::same_content(*a, *b); };
    // A hit leaves look_first as it is. An index past the end, left from a longer list, is
    // skipped.
    if (look_first < m_size && differ(at(look_first), blocks[look_first]))
        return false;
    std::size_t i = 0;
    for (auto const& inner : m_top) {
        for (auto const& leaf : *inner) {
            for (auto const& block : *leaf) {
                if (differ(block, blocks[i])) {
                    look_first = i;
                    return false;
                }
                ++i;
            }
        }
    }
    return true;
}

std::size_t BlockTree::own_bytes(BlockTree const& other) const
{
    // Counts the capacity of the pointer arrays, not the blocks themselves. An inner chunk shared
    // at the same place is skipped with all its leaves.
    std::size_t bytes = m_top.capacity() * sizeof(m_top[0]);
    for (std::size_t t = 0; t < m_top.size(); ++t) {
        Inner const* theirs = t < other.m_top.size() ? other.m_top[t].get() : nullptr;
        if (m_top[t].get() == theirs)
            continue;
        bytes += m_top[t]->capacity() * sizeof(Inner::value_type);
        for (std::size_t l = 0; l < m_top[t]->size(); ++l) {
            auto const* their_leaf = theirs && l < theirs->size() ? (*theirs)[l].get() : nullptr;
            if ((*m_top[t])[l].get() != their_leaf)
                bytes += (*m_top[t])[l]->capacity() * sizeof(SharedBlock);
        }
    }
    return bytes;
}

}
