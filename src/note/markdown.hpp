#pragma once

#include "note/doc.hpp"
#include "note/parse.hpp"

#include <string>
#include <string_view>
#include <vector>

// Markdown text to the block model and back. What the model cannot hold stays
// verbatim, and the text between blocks is remembered, so a note read and
// written without edits comes back byte for byte.
namespace note::markdown {

// The model of a note's text. Never fails: what cannot be structured becomes raw blocks.
doc::DocModel parse(std::string_view text);
// The same, the Markdown the model keeps of its blocks being parts of `text` itself,
// not of a copy: a note's file text is held once, by the model and its saved text.
doc::DocModel parse(doc::SharedText const& text);
// The blocks `parse` reads, keeping nothing of how they were read (memos, their
// Markdown): the text is not copied, for a text read back to be checked.
std::vector<doc::SharedBlock> read_back(std::string_view text);

// What `parse` gives of each block when only its text is read (the notebook index):
// the same blocks in the same order (never none), without spans, ids, memos or info
// strings.
struct TextBlock {
    doc::BlockKind kind;
    std::uint8_t depth { 0 };
    std::string text;
    // Where in `text` a link's text or code holds a "#", which opens no tag; ascending.
    std::vector<std::uint32_t> untagged_hashes {};
};
std::vector<TextBlock> parse_texts(std::string_view text);

// The Markdown of a model; line feeds only, except in text kept as it was read.
std::string write(doc::DocModel const& model);
// The Markdown of loose blocks (board cards, outlines), without trailing line feeds.
std::string blocks_to_text(std::vector<doc::Block> blocks);

// A block of the given kind over the pieces' texts and styles.
doc::Block block_from_inlines(doc::BlockKind kind, std::vector<parse::InlinePiece> const& pieces);
doc::Block block_from_inlines(doc::BlockKind kind, std::vector<parse::InlinePiece>&& pieces);

// Blocks no one else holds are taken over as they are; shared ones are copied.
std::vector<doc::SharedBlock> unshare_blocks(std::vector<doc::SharedBlock> blocks);

}
