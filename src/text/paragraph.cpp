/*
 * Builds paragraphs from plain or styled text and answers where carets, hits and selections fall
 * in them. The make overloads end in one that copies the text, clips the runs and shapes them; the
 * constructor then lays out the lines, and rewrapped repeats only that layout over the same shaped
 * data. The queries read the laid-out lines and glyphs, with m_levels running parallel to m_glyphs
 * and an odd level meaning right to left. Offsets are in bytes: those in glyphs and hits count
 * from the start of the logical line, those in runs and range_rects from the start of the text.
 */
#include "text/paragraph.hpp"

#include "text/shaped.hpp"
#include "unicode/segment.hpp"
#include "unicode/utf8.hpp"

#include <algorithm>
#include <cmath>

namespace text {

// The start is taken before the text grows, so runs built this way touch without overlapping. An
// empty piece still adds an empty run, which keeps run indices in step with the calls.
void RichText::append(std::string_view piece, RunStyle style)
{
    std::size_t start = text.size();
    text.append(piece);
    runs.push_back({ start, text.size(), std::move(style) });
}

// lay_out needs both members in place, so it runs in the body.
Paragraph::Paragraph(std::shared_ptr<Shaped const> shaped, ParagraphSettings settings)
    : m_shaped(std::move(shaped))
    , m_settings(std::move(settings))
{
    lay_out();
}

SharedParagraph Paragraph::make(std::string_view text, ParagraphSettings const& settings)
{
    return make(text, std::span<Run const>(), settings);
}

SharedParagraph Paragraph::make(RichText const& rich, ParagraphSettings const& settings)
{
    return make(rich.text, rich.runs, settings);
}

SharedParagraph Paragraph::make(std::string_view text, std::span<Run const> runs, ParagraphSettings const& settings)
{
    // The text is copied into the shaped data, so the caller's view need not outlive this call.
    auto shaped = std::make_shared<Shaped>();
    shaped->text.assign(text);
    // Runs keep their indices (hit tests answer with them), clipped to the text, to
    // character boundaries and past the run before.
    std::size_t previous_end = 0;
    for (auto const& run : runs) {
        Run clipped = run;
        clipped.start = unicode::floor_char_boundary(text, std::max(run.start, previous_end));
        clipped.end = unicode::floor_char_boundary(text, std::min(run.end, text.size()));
        if (clipped.start < previous_end)
            clipped.start = previous_end;
        // A run lying wholly inside the one before becomes empty instead of being dropped: after
        // [0, 5), a run [1, 3) turns into [5, 5), and the runs behind it keep their indices. One
        // that overlaps partly, such as [3, 8), becomes [5, 8).
        if (clipped.end < clipped.start)
            clipped.end = clipped.start;
        previous_end = std::max(previous_end, clipped.end);
        shaped->runs.push_back(std::move(clipped));
    }
    shape(*shaped, settings);
    return std::make_shared<Paragraph const>(std::move(shaped), settings);
}

// Shares the shaped data with this paragraph, which stays as it was, so a change of width costs a
// layout but no shaping. No width means one visual line per logical line.
SharedParagraph Paragraph::rewrapped(std::optional<float> width) const
{
    ParagraphSettings settings = m_settings;
    settings.width = width;
    return std::make_shared<Paragraph const>(m_shaped, std::move(settings));
}

// The views and spans returned by these accessors borrow the paragraph's storage and must not be
// used after it is gone.
std::string_view Paragraph::text() const { return m_shaped->text; }
ParagraphSettings const& Paragraph::settings() const { return m_settings; }
std::span<Run const> Paragraph::runs() const { return m_shaped->runs; }
std::span<std::size_t const> Paragraph::logical_line_starts() const { return m_shaped->line_starts; }
std::span<VisualLine const> Paragraph::lines() const { return m_lines; }
std::span<Glyph const> Paragraph::glyphs() const { return m_glyphs; }

// The line must come from this paragraph, since its indices are used on m_glyphs unchecked.
std::span<Glyph const> Paragraph::glyphs(VisualLine const& line) const
{
    return std::span<Glyph const>(m_glyphs).subspan(line.first_glyph, line.glyph_count);
}

// The widest line as laid out, without spaces hanging at a wrap; not the width asked for in the
// settings.
float Paragraph::width() const { return m_width; }
float Paragraph::height() const { return m_height; }
float Paragraph::line_height() const { return m_shaped->line_height; }

namespace {

std::size_t graphemes_between(std::string_view line, std::size_t start, std::size_t end)
{
    return unicode::grapheme_count(line.substr(start, end - start));
}

}

// Walks the visual lines of one logical line. A glyph that starts at the offset or spans it
// answers at once, while a line that merely ends by then only leaves a candidate. So at a wrap,
// where the offset is both the end of one line and the start of the next, the caret goes to the
// start of the next.
CaretPosition Paragraph::caret(std::size_t line, std::size_t offset) const
{
    std::string_view text = m_shaped->text;
    std::string_view logical;
    if (line < m_shaped->lines.size())
        logical = text.substr(m_shaped->lines[line].offset, m_shaped->lines[line].length);
    std::optional<CaretPosition> candidate;
    bool first = true;
    for (std::size_t v = 0; v < m_lines.size(); ++v) {
        auto const& visual = m_lines[v];
        if (visual.logical_line != line)
            continue;
        auto glyphs = this->glyphs(visual);
        if (glyphs.empty())
            return { v, visual.x, visual.top, visual.height };
        for (std::size_t g = 0; g < glyphs.size(); ++g) {
            auto const& glyph = glyphs[g];
            // Right-to-left glyphs begin at their right edge.
            bool rtl = m_levels[visual.first_glyph + g] % 2 == 1;
            if (glyph.start == offset)
                return { v, rtl ? glyph.right() : glyph.x, visual.top, visual.height };
            if (glyph.start < offset && offset < glyph.end) {
                // Inside a glyph that stands for several characters, the advance is shared evenly
                // among its graphemes: one of three into a glyph 12 wide puts the caret 4 from its
                // reading edge. The floor of 1 on the total avoids a division by zero.
                std::size_t inside = graphemes_between(logical, glyph.start, offset);
                std::size_t total = std::max<std::size_t>(1, graphemes_between(logical, glyph.start, glyph.end));
                float part = glyph.advance * static_cast<float>(inside) / static_cast<float>(total);
                return { v, rtl ? glyph.right() - part : glyph.x + part, visual.top, visual.height };
            }
        }
        auto const& last = glyphs.back();
        if (offset >= last.end) {
            // At the end of a line the caret stands where the next letter goes: beside
            // the line's last character on its reading side, which for text that ends
            // right to left is its left edge, not the line's right end.
            float x = last.x + last.advance;
            for (std::size_t g = 0; g < glyphs.size(); ++g) {
                if (glyphs[g].end == offset) {
                    x = m_levels[visual.first_glyph + g] % 2 == 1 ? glyphs[g].x : glyphs[g].right();
                    break;
                }
            }
            // Overwritten by later lines, so an offset past the end lands on the last visual line
            // that qualifies.
            candidate = CaretPosition { v, x, visual.top, visual.height };
        } else if (first) {
            bool before_all = std::all_of(glyphs.begin(), glyphs.end(), [&](Glyph const& g) { return offset < g.start; });
            if (before_all)
                return { v, 0, visual.top, visual.height };
        }
        first = false;
    }
    if (candidate)
        return *candidate;
    return { 0, 0, 0, m_shaped->line_height };
}

CaretPosition Paragraph::caret(std::size_t offset) const
{
    auto starts = logical_line_starts();
    auto after = std::upper_bound(starts.begin(), starts.end(), offset);
    std::size_t line = static_cast<std::size_t>(after - starts.begin()) - 1;
    return caret(line, offset - starts[line]);
}

std::optional<Hit> Paragraph::hit_test(float x, float y) const
{
    // NaN compares false with everything, so it would otherwise pass for a point below or to the
    // right of all the text.
    if (m_lines.empty() || std::isnan(x) || std::isnan(y))
        return std::nullopt;
    // A point above the text falls to the first line, and one below it to the last, so a drag
    // outside still gets an answer.
    auto found = std::find_if(m_lines.begin(), m_lines.end(), [&](VisualLine const& line) { return y < line.bottom(); });
    auto const& line = found == m_lines.end() ? m_lines.back() : *found;
    auto glyphs = this->glyphs(line);
    std::string_view text = m_shaped->text;
    auto const& logical = m_shaped->lines[line.logical_line];
    std::string_view logical_text = text.substr(logical.offset, logical.length);
    if (glyphs.empty())
        return Hit { line.logical_line, line.start, Affinity::After };

    // Clusters in drawing order, each with its horizontal extent.
    for (std::size_t i = 0; i < glyphs.size();) {
        std::size_t j = i;
        float left = glyphs[i].x, right = glyphs[i].right();
        // Neighbouring glyphs with the same start form one cluster, such as a letter and its
        // marks, and are hit as a whole.
        while (j + 1 < glyphs.size() && glyphs[j + 1].start == glyphs[i].start) {
            ++j;
            left = std::min(left, glyphs[j].x);
            right = std::max(right, glyphs[j].right());
        }
        auto const& glyph = glyphs[i];
        if (x < right || (i == 0 && x < left)) {
            std::vector<std::size_t> bounds = unicode::grapheme_boundaries(logical_text.substr(glyph.start, glyph.end - glyph.start));
            std::size_t parts = std::max<std::size_t>(1, bounds.size() - 1);
            float part = (right - left) / static_cast<float>(parts);
            bool rtl = m_levels[line.first_glyph + i] % 2 == 1;
            // Measured from the reading edge. In a cluster from 10 to 40 with three graphemes, x =
            // 27 left to right is 17 in: grapheme 1, past its middle, so the boundary after it.
            // Right to left it is 13 in, short of the middle, so the boundary before it.
            float from = rtl ? right - x : x - left;
            // The clamp sends points outside the cluster to its first or last grapheme and keeps k
            // below `parts`; a cluster without width skips the division.
            std::size_t k = part > 0 ? static_cast<std::size_t>(std::clamp(from / part, 0.0f, float(parts) - 0.001f)) : 0;
            bool past_middle = from - part * static_cast<float>(k) >= part * 0.5f;
            std::size_t grapheme = std::min(k + (past_middle ? 1 : 0), bounds.size() - 1);
            std::size_t index = glyph.start + bounds[grapheme];
            return Hit { line.logical_line, index, past_middle ? Affinity::Before : Affinity::After };
        }
        i = j + 1;
    }
    // Right of a right-to-left line is before its start: its rightmost character is
    // where it starts. Right of any other line is its logical end, whatever
    // direction its last characters run in.
    if (logical.base_rtl)
        return Hit { line.logical_line, glyphs.back().start, Affinity::After };
    // Right of the line: before the space a wrapped line hangs, else its end.
    std::size_t end = line.end;
    bool wrapped = line.end < logical.length;
    // The line's end is also the next line's start, where caret would place it. Stepping back over
    // one space keeps the answer on this line: for `aa bb` cut at 3, the hit is 2.
    if (wrapped && end > line.start) {
        std::size_t previous = unicode::prev_char(logical_text, end);
        std::size_t cursor = previous;
        char32_t c = unicode::decode_utf8(logical_text, cursor);
        if (c == ' ' || c == '\t' || c == 0x3000 || c == 0x00A0)
            end = previous;
    }
    return Hit { line.logical_line, end, Affinity::Before };
}

// Unlike hit_test, nothing is snapped to the nearest text: a point outside the lines, beside the
// glyphs or on a glyph without a run gives none.
std::optional<std::size_t> Paragraph::hit_run(float x, float y) const
{
    for (auto const& line : m_lines) {
        if (y < line.top || y >= line.bottom())
            continue;
        for (auto const& glyph : glyphs(line))
            if (x >= glyph.x && x < glyph.right())
                return glyph.run == NO_RUN ? std::nullopt : std::optional<std::size_t>(glyph.run);
        return std::nullopt;
    }
    return std::nullopt;
}

// One rectangle per visual line the run has glyphs on, from its leftmost to its rightmost edge,
// covering whatever lies between. A run without glyphs gives an empty result.
std::vector<Rect> Paragraph::run_bounds(std::size_t run) const
{
    std::vector<Rect> result;
    for (auto const& line : m_lines) {
        float left = 0, right = 0;
        bool any = false;
        for (auto const& glyph : glyphs(line)) {
            if (glyph.run != run)
                continue;
            left = any ? std::min(left, glyph.x) : glyph.x;
            right = any ? std::max(right, glyph.right()) : glyph.right();
            any = true;
        }
        if (any)
            result.push_back({ left, line.top, right - left, line.height });
    }
    return result;
}

std::vector<Rect> Paragraph::range_rects(std::size_t start, std::size_t end) const
{
    std::vector<Rect> result;
    for (auto const& line : m_lines) {
        std::size_t base = m_shaped->lines[line.logical_line].offset;
        // Glyphs stand left to right; with both directions on a line the selected ones
        // need not touch, so each unbroken stretch of them is its own rectangle.
        std::optional<Rect> open;
        auto close = [&] {
            if (open && open->width > 0)
                result.push_back(*open);
            open.reset();
        };
        for (auto const& glyph : glyphs(line)) {
            // Glyph offsets are moved to the whole text by `base`. A glyph counts only if all its
            // bytes are in the range: one covering 4 to 7 is left out of 5 to 8.
            if (base + glyph.start < start || base + glyph.end > end) {
                close();
                continue;
            }
            if (!open)
                open = Rect { glyph.x, line.top, 0, line.height };
            open->width = std::max(open->width, glyph.right() - open->x);
        }
        // Ends a stretch that reaches the last glyph; otherwise it would be lost with the line.
        close();
    }
    return result;
}

// Shapes and lays out a whole paragraph on each call and keeps nothing. Text with several logical
// lines gives the width of the widest.
float measure_line(std::string_view text, FontDescriptor const& font, float size, Shaping shaping)
{
    ParagraphSettings settings;
    settings.size = size;
    settings.font = font;
    settings.shaping = shaping;
    settings.wrap = Wrap::None;
    return Paragraph::make(text, settings)->width();
}

}
