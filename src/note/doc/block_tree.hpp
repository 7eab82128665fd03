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
    // The same records, or blocks of equal content, in the same order. The block at
    // `look_first` is compared first, and where a difference is found is written there:
    // typing changes the same block keystroke after keystroke, and a difference ends
    // the walk.
    bool same_as(std::vector<SharedBlock> const& blocks, std::size_t& look_first) const;
    // Bytes of chunk pointers this tree holds that `other` does not share.
    std::size_t own_bytes(BlockTree const& other) const;

private:
    SharedBlock const& at(std::size_t index) const;

    using Leaf = std::vector<SharedBlock>;
    using Inner = std::vector<std::shared_ptr<Leaf const>>;

    std::vector<std::shared_ptr<Inner const>> m_top;
    std::size_t m_size { 0 };
};

}
