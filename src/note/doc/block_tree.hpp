#pragma once

#include "note/doc.hpp"

#include <cstddef>
#include <memory>
#include <vector>

namespace note::doc {

// A block list held for undo in two levels of shared chunks. Taking one from the
// note's list reuses every chunk of the previous one whose blocks are the same
// records, so an undo entry after a one-block edit holds a few hundred bytes of
// chunk pointers instead of a pointer per block, and taking it bumps no reference
// count of an unchanged block.
class BlockTree {
public:
    BlockTree() = default;
    // The blocks, sharing what `previous` already holds of them.
    BlockTree(std::vector<SharedBlock> const& blocks, BlockTree const& previous);

    std::size_t size() const { return m_size; }
    std::vector<SharedBlock> blocks() const;
    // The same records, or blocks of equal content, in the same order.
    bool same_as(std::vector<SharedBlock> const& blocks) const;
    // Bytes of chunk pointers this tree holds that `other` does not share.
    std::size_t own_bytes(BlockTree const& other) const;

private:
    using Leaf = std::vector<SharedBlock>;
    using Inner = std::vector<std::shared_ptr<Leaf const>>;

    std::vector<std::shared_ptr<Inner const>> m_top;
    std::size_t m_size { 0 };
};

}
