#pragma once

// What the linked-note preview card shows of a note, and where the card goes.

#include "mindmap/editor/editor.hpp"
#include "note/doc.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mindmap::view {

struct PreviewLine {
    std::string text; // the block's first line, shortened
    note::doc::BlockKind kind;
    std::uint8_t depth { 0 };
};

struct PreviewDigest {
    std::optional<std::string> title;
    std::vector<PreviewLine> lines; // at most 8
    std::size_t done { 0 };
    std::size_t todos { 0 };
    bool truncated { false };
};

// The note's file name as its title; the first line of each block with text, at
// most 160 characters with "…" added when cut; the counts of its todos.
PreviewDigest preview_digest(editor::NotePreview const&);

// The card's left edge and its distance from the top (below the node) or the
// bottom (above it) of the pane.
struct CardPlace {
    float left { 0 };
    bool below { true };
    float top { 0 };
    float bottom { 0 };
};
CardPlace card_place(editor::MapCamera const&, layout::NodeBox const&);

}
