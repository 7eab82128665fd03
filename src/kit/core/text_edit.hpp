#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace kit::core::text_edit {

// Caret steps over UTF-8 text shared by the text input and the text editor. Offsets
// are byte offsets; characters step by grapheme cluster, words by UAX #29.

// The start of the word before `offset` (spaces and punctuation skipped), or 0.
std::size_t word_start_before(std::string_view, std::size_t offset);
// The end of the word after `offset` (spaces and punctuation skipped), or the end.
std::size_t word_end_after(std::string_view, std::size_t offset);
// The segment that holds `offset` (a word, a run of spaces, a punctuation mark), as a
// double click selects it; at the end, the segment before.
std::pair<std::size_t, std::size_t> segment_around(std::string_view, std::size_t offset);

// Where the offset `at` of `before` stands in `after`, the text having changed in one
// stretch between them: before the stretch it stays, behind it it moves with the text,
// and inside it (or at a stretch that was put in) it goes to the end of what is there now.
std::size_t through_change(std::string_view before, std::string_view after, std::size_t at);

// Whether a key's text is something to type (no control characters).
bool is_typed_text(std::string_view);

}
