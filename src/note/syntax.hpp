#pragma once

// The code tokenizer: one line at a time into coloured runs by the rules of the
// line's language, carrying a small state to the next line. It never fails;
// what it does not understand gets no colour.

#include "note/highlight.hpp"

#include <cstdint>
#include <string_view>
#include <vector>

namespace note::syntax {

using highlight::CodeSpan;
using highlight::Language;

enum Pending : std::uint8_t {
    NOTHING_OPEN = 0,
    IN_BLOCK_COMMENT = 1, // aux: the nesting depth
    IN_STRING = 2, // aux: the string form
    IN_RAW_STRING = 3, // aux: the number of "#" marks
    IN_TAG = 4,
    IN_TAG_STRING = 5, // aux: the string form
    IN_FENCE = 6,
};

struct TokenizerState {
    std::uint8_t pending { NOTHING_OPEN };
    std::uint8_t aux { 0 };
    std::uint8_t depth { 0 }; // the stylesheet's brace depth

    bool operator==(TokenizerState const&) const = default;
};

// Appends the runs of one line (without its line break), every offset moved by
// `base`; a run that continues the last one of its kind extends it.
void tokenize_line(Language const& language, std::string_view line, TokenizerState& state, std::uint64_t base, std::vector<CodeSpan>& out);

// The runs of a whole code text, line by line.
std::vector<CodeSpan> highlight_code(Language const& language, std::string_view text);

}
