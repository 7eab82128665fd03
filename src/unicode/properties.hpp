#pragma once

#include <string>
#include <string_view>

namespace unicode {

// Character properties as the Unicode Character Database defines them.
bool is_white_space(char32_t);
bool is_alphabetic(char32_t);
// General categories Nd, Nl and No.
bool is_numeric(char32_t);
// Alphabetic or numeric.
bool is_alphanumeric(char32_t);
// Alphanumeric or "_": the characters of a word for the editors and the keymap.
bool is_word_char(char32_t);

// C0 controls, DEL and C1 controls (general category Cc).
bool is_control(char32_t);
// A control that nobody means to put in a text, which the drawing of maps and fields
// shows as nothing: every control but tab, line feed and carriage return.
bool is_stray_control(char32_t);
// The text without the controls that nobody means to put in a document: every
// control but tab, line feed and carriage return. Pasted text goes through it so
// that invisible bytes never reach a file.
std::string without_controls(std::string_view);
// Text pasted into a document or a field as it is kept: without those controls, and
// with every line break ("\r\n", "\r", the line and paragraph separators U+2028 and
// U+2029) a line feed.
std::string as_pasted(std::string_view);
// Pasted text as a name takes it, one line: as every paste is, then each line feed
// and tab a space. Every name made from pasted text (a field's, a map node's from
// pasted lines) is made by it.
std::string as_pasted_line(std::string_view);

// A combining mark (general category M): what a letter carries.
bool is_mark(char32_t);
// The text with a dotted circle (U+25CC) before every mark that has no letter to sit
// on (one that opens the text or a line, or follows white space or a control), as the
// text engine draws such a mark: for text handed to another program to draw.
std::string with_dotted_circles(std::string_view);

// The bidi format characters: the marks (U+061C, U+200E, U+200F), embeddings,
// overrides and isolates (U+202A to U+202E, U+2066 to U+2069). Invisible, they reorder
// the letters around them, so a name holding one can read as another ("report" +
// U+202E + "fdp.exe" shows as "reportexe.pdf", "ab" + U+200F + "-12" as "ab12-").
bool is_bidi_control(char32_t);

// Whether a find passes over `c` as if it were not there: a stray control, or a
// character nothing draws (a default-ignorable code point: zero width space, soft
// hyphen, word joiner, joiners, the bidi controls, variation selectors). A word is
// found with or without the joiner it is written with; a hit that would split what a
// joiner makes one (an emoji sequence) takes the whole of it.
bool is_passed_over_by_finds(char32_t c);
// The text without what finds pass over.
std::string without_passed_over(std::string_view);

// Whether the first line of a text reads right to left: its first strong letter is
// Hebrew, Arabic or another right-to-left script, as text laid out at its start
// aligns it.
bool starts_right_to_left(std::string_view);

}
