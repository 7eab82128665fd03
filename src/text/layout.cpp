/*
 * Turns shaped text into placed glyphs: it cuts logical lines into visual lines at a width, puts
 * mixed-direction pieces in drawing order and aligns the result. lay_out only reads the shared
 * shaped data and rebuilds the paragraph's lines, glyphs and levels from scratch. For each logical
 * line, wrap yields ranges of clusters, one Unplaced per item hands out the glyphs of each range,
 * and reorder arranges those pieces before their glyphs get x positions. Ranges must be handled in
 * logical order, because Unplaced gives up its glyphs as it goes. Alignment comes last, since
 * without a set width its box is the widest line.
 */
#include "text/shaped.hpp"

#include <algorithm>

namespace text {

namespace {

// Breaks shorter than this are rounding, not overflow.
constexpr float WIDTH_SLACK = 0.001f;

// Half open: `last` is one past the final cluster. `is_wrapped` marks a cut made by the width,
// whose trailing spaces lay_out lets hang; the closing range of a logical line has it false, so
// spaces there count as width.
struct Range {
    std::uint32_t first { 0 };
    std::uint32_t last { 0 };
    bool is_wrapped { false };
};

// The visual lines of one logical line, as ranges of its clusters.
std::vector<Range> wrap(std::span<Cluster const> clusters, Wrap mode, std::optional<float> width)
{
    std::vector<Range> ranges;
    auto count = static_cast<std::uint32_t>(clusters.size());
    if (mode == Wrap::None || !width) {
        ranges.push_back({ 0, count, false });
        return ranges;
    }
    float limit = *width + WIDTH_SLACK;
    std::uint32_t begin = 0;
    float x = 0;
    // Where the current line could end at a word break, if anywhere.
    std::uint32_t word_break = 0;
    // k moves on only once its cluster is placed; after a cut the same cluster is tried again on
    // the new line. With advances of 3, a width of 10 and `a bbb`, the second b would reach 12, so
    // the line is cut at the word break before the first b, giving [0, 2) and [2, 5).
    for (std::uint32_t k = 0; k < count;) {
        auto const& cluster = clusters[k];
        bool at_break = k > begin && (mode == Wrap::Glyph ? true : cluster.is_word_break);
        if (at_break && mode != Wrap::Glyph)
            word_break = k;
        // A space never causes a cut, though its advance still counts against what follows. `k >
        // begin` lets a cluster wider than the limit have a line of its own; without it an empty
        // range could be cut.
        if (!cluster.is_space && k > begin && x + cluster.advance > limit) {
            std::uint32_t end = 0;
            // A word break wins when there is one. Failing that, Wrap::Word leaves `end` at 0 and
            // lets the long word run past the limit, while the other modes cut right before k.
            if (mode != Wrap::Glyph && word_break > begin)
                end = word_break;
            else if (mode != Wrap::Word)
                end = k;
            if (end > begin) {
                ranges.push_back({ begin, end, true });
                begin = end;
                word_break = 0;
                x = 0;
                // The clusters between the cut and k were measured as part of the old line, so
                // their advances are summed again from 0 and the breaks among them noted for the
                // new line.
                for (std::uint32_t i = begin; i < k; ++i) {
                    if (i > begin && clusters[i].is_word_break)
                        word_break = i;
                    x += clusters[i].advance;
                }
                continue;
            }
        }
        x += cluster.advance;
        ++k;
    }
    ranges.push_back({ begin, count, false });
    return ranges;
}

// `first` indexes the shaped glyphs, not the paragraph's own. `item` is borrowed from the shaped
// data, which outlives the layout pass.
struct LinePiece {
    Item const* item;
    std::uint32_t first;
    std::uint32_t count;
};

// The glyphs of one item not yet given to a visual line. Lines come in logical order, so
// an item whose glyphs are in logical order gives them from its front and one shaped
// right to left, whose glyphs are in visual order, from its back: each glyph is looked
// at about once however long the item is.
struct Unplaced {
    std::uint32_t first;
    std::uint32_t last;
    bool from_back;

    // The count check keeps `last - 1` from being read for an item without glyphs. The fields must
    // stay declared in this order, as from_back is computed from the other two.
    Unplaced(Item const& item, std::vector<ShapedGlyph> const& glyphs)
        : first(item.first_glyph)
        , last(item.first_glyph + item.glyph_count)
        , from_back(item.glyph_count > 1 && glyphs[first].start > glyphs[last - 1].start)
    {
    }

    // The glyphs starting in [start, end), taken out of what is left.
    LinePiece take(Item const& item, std::vector<ShapedGlyph> const& glyphs, std::uint32_t start, std::uint32_t end)
    {
        auto before = [&](std::uint32_t g) { return glyphs[g].start < start; };
        auto within = [&](std::uint32_t g) { return glyphs[g].start >= start && glyphs[g].start < end; };
        if (!from_back) {
            while (first < last && before(first))
                ++first;
            std::uint32_t from = first;
            while (first < last && within(first))
                ++first;
            return { &item, from, first - from };
        }
        // Glyphs starting at 9, 6, 3, 0 and asked for [0, 6) give up the last two and leave `last`
        // at the second; a later call for [6, 12) gets the first two. The piece stays in visual
        // order either way.
        while (last > first && before(last - 1))
            --last;
        std::uint32_t to = last;
        while (last > first && within(last - 1))
            --last;
        return { &item, last, to - last };
    }
};

// Rule L2 of the bidi algorithm on whole pieces: from the highest level down to the
// lowest odd one, reverse every run of pieces at that level or above.
void reorder(std::vector<LinePiece>& pieces)
{
    // With no odd level lowest_odd stays 255 and nothing moves. Pieces A, B, C at levels 1, 2, 2
    // become A, C, B at level 2 and then B, C, A at level 1, so B and C still read left to right.
    std::uint8_t highest = 0, lowest_odd = 255;
    for (auto const& piece : pieces) {
        highest = std::max(highest, piece.item->level);
        if (piece.item->level % 2 == 1)
            lowest_odd = std::min(lowest_odd, piece.item->level);
    }
    for (int level = highest; level >= lowest_odd && level > 0; --level) {
        for (std::size_t i = 0; i < pieces.size();) {
            if (pieces[i].item->level < level) {
                ++i;
                continue;
            }
            std::size_t j = i;
            while (j < pieces.size() && pieces[j].item->level >= level)
                ++j;
            std::reverse(pieces.begin() + static_cast<std::ptrdiff_t>(i), pieces.begin() + static_cast<std::ptrdiff_t>(j));
            i = j;
        }
    }
}

}

void Paragraph::lay_out()
{
    auto const& shaped = *m_shaped;
    m_lines.clear();
    m_glyphs.clear();
    m_glyphs.reserve(shaped.glyphs.size());
    m_levels.clear();
    m_levels.reserve(shaped.glyphs.size());
    float top = 0;
    for (std::size_t l = 0; l < shaped.lines.size(); ++l) {
        auto const& logical = shaped.lines[l];
        std::span<Cluster const> clusters(shaped.clusters.data() + logical.first_cluster, logical.cluster_count);
        std::span<Item const> items(shaped.items.data() + logical.first_item, logical.item_count);
        // A blank logical line has no clusters to wrap but still takes up height, with the
        // paragraph's own metrics, and gives the caret a line to stand on.
        if (clusters.empty()) {
            VisualLine line;
            line.logical_line = l;
            line.top = top;
            line.height = shaped.line_height;
            line.ascent = shaped.ascent;
            line.descent = shaped.descent;
            line.first_glyph = m_glyphs.size();
            m_lines.push_back(line);
            top += line.height;
            continue;
        }
        // Made once per logical line and kept across its visual lines, since an item may be split
        // over several of them.
        std::vector<Unplaced> unplaced;
        unplaced.reserve(items.size());
        for (auto const& item : items)
            unplaced.emplace_back(item, shaped.glyphs);
        std::size_t next_item = 0;
        for (auto const& range : wrap(clusters, m_settings.wrap, m_settings.width)) {
            VisualLine line;
            line.logical_line = l;
            line.start = clusters[range.first].start;
            line.end = range.last < clusters.size() ? clusters[range.last].start : logical.length;
            line.top = top;
            line.first_glyph = m_glyphs.size();
            // Spaces where a line wraps hang past its end.
            std::uint32_t visible_end = range.last;
            // In `aa bb` cut before the first b, the space is dropped from the visible part: with
            // advances of 3 the line is 6 wide, not 9. Its glyph is still emitted.
            while (range.is_wrapped && visible_end > range.first && clusters[visible_end - 1].is_space)
                --visible_end;
            std::size_t hang_from = visible_end < clusters.size() ? clusters[visible_end].start : logical.length;

            std::vector<LinePiece> pieces;
            // Items that end before this line are done with for good. One that crosses the line's
            // end is kept, and the next line takes the rest of it.
            while (next_item < items.size() && items[next_item].end <= line.start)
                ++next_item;
            for (std::size_t i = next_item; i < items.size() && items[i].start < line.end; ++i) {
                auto piece = unplaced[i].take(items[i], shaped.glyphs, static_cast<std::uint32_t>(line.start), static_cast<std::uint32_t>(line.end));
                if (piece.count > 0)
                    pieces.push_back(piece);
            }
            if (logical.has_rtl)
                reorder(pieces);

            float x = 0;
            float width = 0;
            for (auto const& piece : pieces) {
                line.ascent = std::max(line.ascent, piece.item->ascent);
                line.descent = std::max(line.descent, piece.item->descent);
                line.height = std::max(line.height, piece.item->line_height);
                for (std::uint32_t g = piece.first; g < piece.first + piece.count; ++g) {
                    auto const& source = shaped.glyphs[g];
                    Glyph glyph;
                    glyph.font = source.font;
                    glyph.x = x;
                    glyph.x_offset = source.x_offset;
                    glyph.y_offset = source.y_offset;
                    glyph.advance = source.advance;
                    glyph.size = source.size;
                    glyph.start = source.start;
                    glyph.end = source.end;
                    glyph.flags = source.flags;
                    glyph.run = source.run;
                    glyph.id = source.id;
                    glyph.weight = source.weight;
                    if (source.run != NO_RUN)
                        glyph.color = shaped.runs[source.run].style.color;
                    x += source.advance;
                    if (source.start < hang_from)
                        width = std::max(width, x);
                    m_glyphs.push_back(glyph);
                    // Pushed in step with m_glyphs, so one index serves both; the caret and hit
                    // tests read direction from it.
                    m_levels.push_back(piece.item->level);
                }
            }
            if (pieces.empty()) {
                line.height = shaped.line_height;
                line.ascent = shaped.ascent;
                line.descent = shaped.descent;
            }
            line.width = width;
            line.glyph_count = m_glyphs.size() - line.first_glyph;
            m_lines.push_back(line);
            top += line.height;
        }
    }
    m_height = top;
    m_width = 0;
    for (auto const& line : m_lines)
        m_width = std::max(m_width, line.width);
    float box = m_settings.width.value_or(m_width);
    for (auto& line : m_lines) {
        Align align = m_settings.align;
        // Start is settled for each logical line by its base direction, so one paragraph can have
        // lines on both sides.
        if (align == Align::Start)
            align = shaped.lines[line.logical_line].base_rtl ? Align::Right : Align::Left;
        if (align == Align::Left)
            continue;
        float shift = box - line.width;
        if (align == Align::Center)
            shift *= 0.5f;
        line.x = shift;
        for (std::size_t g = line.first_glyph; g < line.first_glyph + line.glyph_count; ++g)
            m_glyphs[g].x += shift;
    }
}

}
