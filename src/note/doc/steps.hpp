#pragma once

#include "note/doc.hpp"

#include <span>
#include <string_view>

// Steps of the caret through one block's text, and the style typed text takes.
// Offsets are bytes on character boundaries; the segmentation is the text
// engine's (unicode module), so page, editor and menus step alike.
namespace note::doc {

// Start of the extended grapheme cluster that ends at the offset (above 0).
std::uint64_t prev_grapheme(std::string_view text, std::uint64_t offset);
// End of the cluster that starts at the offset; the offset itself at the end.
std::uint64_t next_grapheme(std::string_view text, std::uint64_t offset);
// Start of the word before the offset, passing over spaces and punctuation: the
// word rule of every text place (the fields and the editor too).
std::uint64_t prev_word_start(std::string_view text, std::uint64_t offset);
// End of the word after the offset, passing over spaces and punctuation; the
// text's length when no word follows.
std::uint64_t next_word_end(std::string_view text, std::uint64_t offset);

// The style that text typed at the offset continues.
SpanStyle style_at(std::span<Span const> spans, std::uint64_t offset);

}
