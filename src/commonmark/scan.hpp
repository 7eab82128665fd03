#pragma once

// Recognisers. Each takes the text and a start offset, and gives the end offset of what it
// recognised there, or nothing. Line recognisers also take the end of the line (before its
// line ending) and never look past it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace commonmark::scan {

// Thematic break: three or more of one of "*", "-", "_", with spaces or tabs between.
bool thematic_break(std::string_view text, size_t at, size_t line_end);

struct AtxHeading {
    uint8_t level = 0;
    size_t content_start = 0;
    size_t content_end = 0;
};
std::optional<AtxHeading> atx_heading(std::string_view text, size_t at, size_t line_end);

struct Fence {
    char character = 0;
    size_t length = 0;
    size_t info_start = 0;
    size_t info_end = 0;
};
std::optional<Fence> opening_fence(std::string_view text, size_t at, size_t line_end);
bool closing_fence(std::string_view text, size_t at, size_t line_end, char character, size_t length);

// Setext underline: 1 for "=", 2 for "-", 0 for neither.
uint8_t setext_underline(std::string_view text, size_t at, size_t line_end);

// The kind (1..7) of HTML block the line opens, or 0.
uint8_t html_block_start(std::string_view text, size_t at, size_t line_end, bool in_paragraph);
// Whether the line holds the end condition of an HTML block of kind 1..5.
bool html_block_end(std::string_view text, size_t at, size_t line_end, uint8_t kind);

// Remembers, per inline run, which closing strings are known to be absent, so that many
// openers without an end cost one search, not one each.
struct HtmlMemo {
    bool no_comment_end = false;
    bool no_processing_end = false;
    bool no_cdata_end = false;
    bool no_declaration_end = false;
};
// Raw inline HTML starting at text[at] ("<").
std::optional<size_t> inline_html(std::string_view text, size_t at, HtmlMemo&);
std::optional<size_t> open_tag(std::string_view text, size_t at);
std::optional<size_t> closing_tag(std::string_view text, size_t at);

// Autolinks starting at text[at] ("<"): the end is past ">".
std::optional<size_t> uri_autolink(std::string_view text, size_t at);
std::optional<size_t> email_autolink(std::string_view text, size_t at);

// Link parts. A destination or title range excludes its delimiters.
struct Part {
    size_t start = 0;
    size_t end = 0;
    size_t next = 0; // offset after the part and its delimiters
};
std::optional<Part> link_destination(std::string_view text, size_t at);
std::optional<Part> link_title(std::string_view text, size_t at);
// "[label]": the label's range; no unescaped brackets, not blank, at most 999 characters.
std::optional<Part> link_label(std::string_view text, size_t at);

// Spaces, tabs and at most one line ending.
size_t spaces_and_one_line_end(std::string_view text, size_t at);

} // namespace commonmark::scan
