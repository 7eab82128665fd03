#pragma once

#include "note/doc.hpp"
#include "note/page/block_text.hpp"

#include <cstdint>
#include <optional>
#include <vector>

// Callout roles, worked out block by block so that a layout can redo them only from
// a changed block on: a quote that is only an alert marker ("[!NOTE]") heads a
// callout, and the quotes of its depth after it continue it.
namespace note::page {

// The callout a block leaves open for the next one.
struct OpenCallout {
    std::uint8_t kind;
    std::uint8_t depth;
};

std::optional<OpenCallout> left_open(doc::Block const& block, CalloutRole const& role);

// The role of the block at `i`, given what the blocks before it left open; the last
// block of a callout is marked so.
CalloutRole role_of(std::vector<doc::SharedBlock> const& blocks, std::size_t i, std::optional<OpenCallout> const& open);

}
