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
        Inner const* old_inner = t < previous.m_top.size() ? previous.m_top[t].get() : nullptr;
        Inner inner;
        bool all_reused = old_inner != nullptr;
        for (std::size_t leaf_from = from; leaf_from < std::min(from + INNER, m_size); leaf_from += LEAF) {
            std::size_t const leaf_to = std::min(leaf_from + LEAF, m_size);
            std::size_t const l = (leaf_from - from) / LEAF;
            auto const* old_leaf = old_inner && l < old_inner->size() ? (*old_inner)[l].get() : nullptr;
            bool const same = old_leaf && old_leaf->size() == leaf_to - leaf_from
                && std::equal(old_leaf->begin(), old_leaf->end(), blocks.begin() + static_cast<std::ptrdiff_t>(leaf_from));
            if (same) {
                inner.push_back((*old_inner)[l]);
            } else {
                all_reused = false;
                inner.push_back(std::make_shared<Leaf const>(blocks.begin() + static_cast<std::ptrdiff_t>(leaf_from),
                    blocks.begin() + static_cast<std::ptrdiff_t>(leaf_to)));
            }
        }
        if (all_reused && inner.size() == old_inner->size())
            m_top.push_back(previous.m_top[t]);
        else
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

bool BlockTree::same_as(std::vector<SharedBlock> const& blocks) const
{
    if (blocks.size() != m_size)
        return false;
    std::size_t i = 0;
    for (auto const& inner : m_top) {
        for (auto const& leaf : *inner) {
            for (auto const& block : *leaf) {
                SharedBlock const& now = blocks[i++];
                if (block != now && !Block::same_content(*block, *now))
                    return false;
            }
        }
    }
    return true;
}

std::size_t BlockTree::own_bytes(BlockTree const& other) const
{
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
