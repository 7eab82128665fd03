#pragma once

#include <compare>
#include <cstdint>

// Places in a note's block list. Positions from outside the model are clamped,
// never rejected, so every operation can trust the ones it is given.
namespace note::doc {

struct DocModel;

struct DocPos {
    // Index into the model's block list.
    std::uint64_t block { 0 };
    // Byte offset into that block's text, on a character boundary.
    std::uint64_t offset { 0 };

    auto operator<=>(DocPos const&) const = default;
};

struct DocSelection {
    // Where the selection was started.
    DocPos anchor;
    // The moving end, where typing happens; may lie before the anchor.
    DocPos caret;

    static DocSelection at(DocPos pos) { return { pos, pos }; }
    bool is_empty() const { return anchor == caret; }
    DocPos start() const { return anchor < caret ? anchor : caret; }
    DocPos end() const { return anchor < caret ? caret : anchor; }

    bool operator==(DocSelection const&) const = default;
};

// The block index at most the last block; the offset at most the text's length,
// moved back to a character boundary.
DocPos clamp(DocModel const& model, DocPos pos);
DocSelection clamp(DocModel const& model, DocSelection selection);

}
