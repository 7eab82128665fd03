#pragma once

#include <cstddef>
#include <string>

namespace mindmap::scene {
struct ExportScene;
}

namespace export_::pdf {

struct GlyphTable;
struct Page;
struct PdfWriter;

// The object number of the grid pattern, when the scene shows the grid.
inline constexpr std::size_t GRID_OBJECT = 6;

// The page's content: background, grid, every item, then the text in the fonts of
// the glyph table, all in map coordinates under one transformation.
std::string content_stream(mindmap::scene::ExportScene const&, GlyphTable const&, Page const&);

// The tiling pattern of the dot grid: a 2 × 2 dot on every multiple of 24.
void write_grid_pattern(PdfWriter&, mindmap::scene::ExportScene const&, Page const&);

}
