#pragma once

#include "note/doc/editable.hpp"
#include "note/page/page.hpp"

#include <cstdint>
#include <optional>
#include <vector>

// The page widget of a note pane, filled afresh every frame from the pane's note.
namespace note::view {

using settings::NoteFont;

// The page of one pane's view of the note: its carets, folds, find marks and ids.
// Its images come from the process-wide image cache.
page::Page page_for(doc::Doc const& doc, doc::DocView const& view, NoteFont font, bool show_minimap);

// One board colour per block for the headings the front matter's "colors" map
// names; empty when the note has no such map.
std::vector<std::optional<std::uint8_t>> heading_colours(doc::DocModel const& model);

// The folder the note's images are relative to: "." for a path without one.
std::filesystem::path image_base(std::filesystem::path const& note);

}
