#pragma once

#include "note/doc.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Inline Markdown of one block: emphasis, strikethrough, code spans, links and
// wiki links, with escapes where plain text would read as Markdown. Several
// renderings are tried and each is read back; the first that gives back the
// same text and spans is kept.
namespace note::markdown::inline_ {

// The inline Markdown of a block's text and spans; `continuation` follows every
// line break of the result.
std::string write_spans(doc::Block const& block, std::string_view continuation);

// The offset in `piece`, a line's first word, of the one character that would open a
// block at the start of the line: a heading, a quote, a rule or setext underline, a
// list item, a table's delimiter row. `line` is the text of the line from the piece on.
std::optional<std::size_t> line_start_escape(std::string_view piece, std::string_view line);

// A block's text of white space alone that is not blank, as character references; later
// lines open with `continuation`. Empty for spaces and tabs alone.
std::string white_space_references(std::string_view text, std::string_view continuation);

}
