#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// A text kept only in its folded form (see `fold_for_search`), with what folding changed
// beside it, so the text as written can be given back. Folding keeps the length and
// every character's offset, so what it changed is a set of byte runs: for each, its
// distance from the end of the previous run and its length (both as variable-length
// numbers), then its bytes as written. Capitals are a few in a hundred characters of
// prose, so the runs keep a small part of what a second copy of the text would.
namespace library {

// What `folded` changed of `written`; the two have the same length.
std::string case_differences(std::string_view written, std::string_view folded);

// The bytes [from, to) of the written text, from its folded form and its differences.
std::string unfold(std::string_view folded, std::string_view differences, std::size_t from, std::size_t to);

}
