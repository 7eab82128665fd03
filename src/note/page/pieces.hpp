#pragma once

#include "note/page/block_text.hpp"

#include <cstdint>
#include <span>

// A long block laid out a piece at a time. Its text is cut where its lines start, a
// few kilobytes a piece, laid out from the top as far as the view needs; below that the
// rest is one piece whose height is guessed. Pieces far from the view drop their shaped
// paragraphs and are shaped again, from the same start, when they come near. An edit
// lays out again only the pieces it touched (from the one before, whose last line may
// take a word back): the other pieces keep their line breaks and move by as much.
namespace note::page {

// Blocks of this many bytes of text or more are laid out in pieces.
inline constexpr std::size_t LONG_TEXT = 16384;

struct LongText {
    doc::SharedBlock source;
    BlockRuns runs;
};

bool is_long(doc::Block const& block);

// Lays a long block out for [near_top, near_bottom) of its paragraph (all of it for an
// unbounded range) and the pieces around the offsets in `keep`, from what `laid`
// holds of an earlier version of the block. Gives whether anything was laid out anew.
bool lay_out_long(LaidBlock& laid, doc::SharedBlock const& block, float wrap, NoteFont font, theme::ThemeId theme,
    CalloutRole callout, bool marker_hidden, float near_top, float near_bottom, std::span<std::uint64_t const> keep);

}
