#pragma once

// Limits that keep the parser's time and memory linear in its input, each with the input
// that would otherwise cost more.

#include <cstddef>

namespace commonmark::limits {

// Block quotes, lists and footnote definitions nested deeper than this are not opened:
// their markers stay text. Every line walks the open containers, so ">" repeated
// ten thousand times on each of many lines would otherwise cost lines x depth.
inline constexpr size_t MAX_BLOCK_NESTING = 64;

// A table pads its short rows with empty cells. So that a few bytes cannot make a huge
// stream (a header of thousands of columns over many one-cell rows), a table takes no more
// rows once its padding exceeds its own size in bytes plus this allowance.
inline constexpr size_t TABLE_PADDING_ALLOWANCE = 1 << 16;

// Reference links repeat their definition's destination and title at each use. Once the
// repeated bytes pass the text's size (or this floor), further references stay text, so
// "[a]" written many times over a long definition cannot multiply the output.
inline constexpr size_t REFERENCE_BYTES_FLOOR = 100'000;

} // namespace commonmark::limits
