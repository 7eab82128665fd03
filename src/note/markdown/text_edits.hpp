#pragma once

#include "note/doc.hpp"

#include <cstddef>
#include <string_view>
#include <vector>

// Where an edited block differs from the block it was read as: the ranges of text, on
// character boundaries, whose bytes or styles the edits changed, with the text kept
// between them, also where two edits stand only a few bytes apart. Found in time
// linear in the two texts, however many edits there were and wherever they stand.
namespace note::markdown::text_edits {

// `before[removed_begin, removed_end)` became `after[typed_begin, typed_end)`; the
// text before it, back to the edit before, is the same in both, styles included.
struct Edit {
    std::size_t removed_begin { 0 };
    std::size_t removed_end { 0 };
    std::size_t typed_begin { 0 };
    std::size_t typed_end { 0 };
};

// The length of the bytes `a` and `b` share at their start, compared many at a time.
std::size_t common_length(std::string_view a, std::string_view b);

// In order; at least one character is kept between two edits. Empty when the texts
// and styles are the same.
std::vector<Edit> edits(doc::Block const& before, doc::Block const& after);

}
