#pragma once

#include "note/doc.hpp"

#include <string>
#include <string_view>
#include <vector>

// One rendering of a block's inline Markdown from its text and spans, with escapes
// where plain text would read as Markdown.
namespace note::markdown::inline_ {

// The Markdown of `text` with `spans`, italics written with `emphasis` (with "_" where
// `keep_delimiters` holds and a span has it), every ASCII punctuation character escaped
// where `escape_all` holds. Where `nested` holds, markers that are open stay open for as
// long as the text keeps them.
std::string render(std::string_view text, std::vector<doc::Span> const& spans, char emphasis, bool escape_all, bool nested = false,
    bool keep_delimiters = false);

}
