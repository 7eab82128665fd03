#pragma once

#include <cstddef>
#include <string_view>

// The lines of a note's text as the CommonMark reader has them: a line ends at a line
// feed, at a carriage return and a line feed, or at a carriage return alone. The byte
// that ends a line is its break: the line feed, or the carriage return no line feed
// follows. The carriage return of a pair stays with the text of its line, so a text
// cut at its breaks keeps every line's ending byte for byte.
namespace note::lines {

// Whether the byte at `at` ends its line; a carriage return at the end of the text does.
bool is_break(std::string_view text, std::size_t at);
// The first break at or after `from`, or npos.
std::size_t next_break(std::string_view text, std::size_t from);
// Where the line that holds `at` starts: just past the break before `at`, or 0.
std::size_t line_start(std::string_view text, std::size_t at);
// How many lines of the text end in it.
std::size_t count_breaks(std::string_view text);
// The first line of the text without its ending, a carriage return before its break too.
std::string_view first_line(std::string_view text);
// Whether a line holds nothing but spaces and tabs besides its ending: the only blank
// line the reader knows, where a form feed or a no-break space is text.
bool is_blank(std::string_view line);
// The text without the blank characters of a line at its end.
std::string_view trim_blank_end(std::string_view text);

}
