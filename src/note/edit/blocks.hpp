#pragma once

#include "note/doc.hpp"

#include <set>
#include <vector>

namespace note::edit {

// A new empty block of the kind after block i, at its depth, with fresh ids.
doc::DocPos insert_block_after(doc::DocModel& model, std::uint64_t index, doc::BlockKind kind);

// One flag per block, set for the blocks hidden in the section of a folded
// heading; empty when nothing is folded.
std::vector<bool> folded_mask(std::vector<doc::SharedBlock> const& blocks, std::set<std::uint64_t> const& folded);

}
