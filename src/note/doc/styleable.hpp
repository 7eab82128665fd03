#pragma once

#include "note/doc.hpp"

#include <optional>
#include <vector>

namespace note::doc {

// The part of one block that a selection covers and that can carry inline styles.
struct StyleablePiece {
    std::uint64_t block { 0 };
    std::uint64_t start { 0 };
    std::uint64_t end { 0 };

    bool operator==(StyleablePiece const&) const = default;
};

// A walk over the styleable pieces of a selection, one block at a time.
struct StyleableCursor {
    DocPos start;
    DocPos end;
    std::uint64_t next_block { 0 };
};

StyleableCursor styleable_cursor(DocModel const& model, DocSelection selection);
std::optional<StyleablePiece> next_styleable_piece(DocModel const& model, StyleableCursor& cursor);

// The non-empty parts of the selected blocks that are not code, the front matter
// or a divider, in block order.
std::vector<StyleablePiece> styleable_pieces(DocModel const& model, DocSelection selection);

// Every span that overlaps a piece satisfies the test; true without any span.
template<typename Test>
bool all_piece_spans(DocModel const& model, std::vector<StyleablePiece> const& pieces, Test&& test)
{
    for (auto const& piece : pieces) {
        std::uint64_t at = 0;
        for (auto const& span : model.blocks[piece.block]->spans) {
            std::uint64_t const end = at + span.len;
            if (at < piece.end && piece.start < end && !test(span))
                return false;
            at = end;
        }
    }
    return true;
}

// Sets something on the spans of every piece: `change(span)` over the spans the
// piece covers, split at its edges, then normalised.
template<typename Change>
void change_piece_spans(DocModel& model, std::vector<StyleablePiece> const& pieces, Change&& change)
{
    for (auto const& piece : pieces) {
        Block& block = block_mut(model.blocks, piece.block);
        std::size_t const i = block.split_span_at(piece.start);
        std::size_t const j = block.split_span_at(piece.end);
        for (std::size_t k = i; k < j; ++k)
            change(block.spans[k]);
        Span::normalize(block);
    }
}

}
