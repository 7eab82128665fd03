#pragma once

// Limits that keep the parser's time and memory linear in its input, each with the input
// that would otherwise cost more.

#include <cstddef>
#include <cstdint>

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

// A link label longer than this is no label (CommonMark's own bound). It also bounds the
// search for the label's end, so "[" repeated without a "]" costs one pass.
inline constexpr size_t MAX_LABEL_LENGTH = 999;

// Parentheses nested deeper than this end a bare link destination. Without a bound,
// "[a](b" repeated would scan to the end of the paragraph from each "](".
inline constexpr int MAX_DESTINATION_PARENS = 32;

// Blocks and lines keep 32-bit offsets, so a parse reads at most this many bytes as one
// document. A longer text (over 4 GiB) is read as documents one after another, each ending
// after its last line feed (or at the limit, in a line that long): a block open at the end
// of one ends there, and link definitions and footnotes reach only their own document.
// Events carry offsets into the whole text all the same.
inline constexpr size_t MAX_TEXT_SIZE = UINT32_MAX;

} // namespace commonmark::limits
