#pragma once

// Limits that keep the parser's time and memory linear in its input, each with the input
// that would otherwise cost more.

#include <cstddef>

namespace commonmark::limits {

// Block quotes, lists and footnote definitions nested deeper than this are not opened:
// their markers stay text. Every line walks the open containers, so ">" repeated
// ten thousand times on each of many lines would otherwise cost lines x depth.
inline constexpr size_t MAX_BLOCK_NESTING = 64;

} // namespace commonmark::limits
