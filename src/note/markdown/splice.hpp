#pragma once

#include "note/doc.hpp"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// An edited block written from the Markdown it was read from: the text the edits left
// keeps its bytes, markers, escapes and line openings included, and only what changed
// is written anew, as it reads back as typed. Every splice is read back before it is
// taken.
namespace note::markdown::splice {

// The Markdown of `block`, an edit of `origin`, which holds the Markdown it was read
// from; none where no splice reads back as the block (the writer writes it anew then).
// `definitions` are the note's link definitions, which its links may use; typed line
// breaks end with `ending`.
std::optional<std::string> spliced(doc::Block const& block, doc::Block const& origin, std::string_view definitions, doc::LineEnding ending);

// The Markdown of each block of an entry read as several (a list item with further
// blocks inside it, a quote of several paragraphs) within `markdown`, the entry's, and
// the blank lines before each but the first; none where the blocks' lines cannot be
// told apart.
struct EntryPart {
    std::string_view markdown;
    std::string_view gap;
};
std::optional<std::vector<EntryPart>> entry_parts(std::string_view markdown, std::span<doc::SharedBlock const> blocks);

}
