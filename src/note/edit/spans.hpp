#pragma once

#include "note/doc.hpp"

#include <span>
#include <vector>

namespace note::edit {

// The spans that overlap a byte range of a block, in order, each cut to the
// overlap, styles and links kept.
std::vector<doc::Span> spans_in_range(std::span<doc::Span const> spans, std::uint64_t start, std::uint64_t end);

}
