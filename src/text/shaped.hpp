#pragma once

// Inside the text engine only: a paragraph's shaping, which every re-wrap shares.

#include "text/paragraph.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace text {

struct ShapedGlyph {
    FontId font { 0 };
    // In pixels.
    float advance { 0 };
    // In ems.
    float x_offset { 0 };
    float y_offset { 0 };
    float size { 0 };
    std::uint32_t start { 0 };
    std::uint32_t end { 0 };
    std::uint32_t flags { 0 };
    std::uint32_t run { NO_RUN };
    std::uint16_t id { 0 };
    std::uint16_t weight { WEIGHT_NORMAL };
};

// A stretch of one logical line shaped with one face, script, direction and style.
// Its glyphs are in visual order (right to left for right-to-left text).
struct Item {
    std::uint32_t start { 0 };
    std::uint32_t end { 0 };
    std::uint32_t first_glyph { 0 };
    std::uint32_t glyph_count { 0 };
    float ascent { 0 };
    float descent { 0 };
    float line_height { 0 };
    std::uint8_t level { 0 };
};

// What wrapping needs of a cluster, in logical order.
struct Cluster {
    std::uint32_t start { 0 };
    std::uint32_t end { 0 };
    float advance { 0 };
    bool is_space { false };
    // A line may begin with this cluster at a word wrap.
    bool is_word_break { false };
};

struct LogicalLine {
    std::size_t offset { 0 };
    std::size_t length { 0 };
    std::uint32_t first_item { 0 };
    std::uint32_t item_count { 0 };
    std::uint32_t first_cluster { 0 };
    std::uint32_t cluster_count { 0 };
    bool has_rtl { false };
    // Its base direction is right to left: it starts at the right.
    bool base_rtl { false };
};

struct Paragraph::Shaped {
    std::string text;
    std::vector<Run> runs;
    std::vector<std::size_t> line_starts;
    std::vector<LogicalLine> lines;
    std::vector<Item> items;
    std::vector<ShapedGlyph> glyphs;
    std::vector<Cluster> clusters;
    // Of the default font at the paragraph's size.
    float line_height { 0 };
    float ascent { 0 };
    float descent { 0 };
};

// Shapes a whole text with its (already normalised) runs.
void shape(Paragraph::Shaped&, ParagraphSettings const&);

}
