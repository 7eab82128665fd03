/*
 * Keeps a shaped paragraph, a height and highlights for the lines of a content, and works out
 * where each line sits. `lay_out` gives unshaped lines a guessed height, so shaping is left to
 * `shape_lines`, `highlight`, `hit` and `vertical` for the lines they touch. Real heights then
 * replace guesses and the lines below move. `m_tops_valid` ties this together: a changed height
 * lowers it to that line, and `settle_tops` sums again from there. Edits have to be reported
 * through `lines_changed` before the next layout, which by itself compares line counts and not
 * text.
 */
#include "kit/widget/text_editor/line_layouts.hpp"

#include <algorithm>
#include <cmath>

namespace kit::widget::text_editor {

using core::editor::Motion;
using core::editor::Position;

namespace {

// A line break kept as "\r\n" shows no carriage return.
std::string_view shown(std::string_view line)
{
    // Just the last byte is dropped, so byte columns in the shown text are the same as in the
    // line.
    return line.ends_with('\r') ? line.substr(0, line.size() - 1) : line;
}

}

void LineLayouts::lines_changed(std::size_t first, std::size_t removed, std::size_t added)
{
    first = std::min(first, m_lines.size());
    removed = std::min(removed, m_lines.size() - first);
    auto const at = m_lines.begin() + std::ptrdiff_t(first);
    m_lines.erase(at, at + std::ptrdiff_t(removed));
    m_lines.insert(m_lines.begin() + std::ptrdiff_t(first), added, Line {});
    m_tops_valid = std::min(m_tops_valid, first);
    if (m_highlighter)
        m_highlighter->change_line(first);
}

// `formats` runs parallel to `highlights`, one entry for each. Without highlights or formats the
// line is shaped plain.
text::SharedParagraph LineLayouts::shape(std::string_view line, std::vector<core::editor::Highlight> const& highlights, Format const* formats) const
{
    text::ParagraphSettings settings;
    settings.width = m_look.width;
    settings.size = m_look.size;
    settings.line_height = m_look.line_height;
    settings.font = m_look.font;
    settings.wrap = text::Wrap::WordOrGlyph;
    settings.controls = m_look.controls;
    line = shown(line);
    if (highlights.empty() || !formats)
        return text::Paragraph::make(line, settings);
    std::vector<text::Run> runs;
    runs.reserve(highlights.size());
    for (std::size_t i = 0; i < highlights.size(); ++i) {
        auto const& h = highlights[i];
        Format const& f = formats[i];
        text::RunStyle style;
        style.font = f.font.value_or(m_look.font);
        style.color = f.color;
        // Ends are clamped to the shown text, so a highlight reaching past it cannot make a run
        // outside the paragraph.
        runs.push_back({ std::min(h.start, line.size()), std::min(h.end, line.size()), std::move(style) });
    }
    return text::Paragraph::make(line, runs, settings);
}

// For 200 bytes at size 16 in a width of 400, the guess is 1600 / 400 = 4 rows. An empty line
// still counts as one row, and so does any line when there is no width to wrap at.
float LineLayouts::guessed_height(std::string_view line) const
{
    // Half an em a byte is near the average advance of prose in the program's fonts.
    float const one = m_look.line_height.pixels(m_look.size);
    if (!m_look.width || *m_look.width <= 0)
        return one;
    float const width = float(line.size()) * m_look.size * 0.5f;
    return one * std::max(1.0f, std::ceil(width / *m_look.width));
}

// Shapes a line plain, and just if it has no paragraph yet. A line with highlights stays marked
// unstyled, so that `highlight` shapes it again with its colours. The tops are left for the caller
// to settle.
bool LineLayouts::shape_line(std::size_t i, std::string_view text)
{
    Line& line = m_lines[i];
    if (line.paragraph)
        return false;
    line.paragraph = shape(text, {}, nullptr);
    line.is_styled = line.highlights.empty();
    if (line.paragraph->height() != line.height) {
        line.height = line.paragraph->height();
        m_tops_valid = std::min(m_tops_valid, i);
    }
    return true;
}

// `m_tops` has one entry more than there are lines: the last is the height of the whole text.
// Summing starts at the last top known to be right, so an edit near the end costs little.
void LineLayouts::settle_tops()
{
    m_tops.resize(m_lines.size() + 1);
    // Summed in double: twenty thousand f32 additions would drift by pixels.
    double y = m_tops[m_tops_valid];
    for (std::size_t i = m_tops_valid; i < m_lines.size(); ++i) {
        y += m_lines[i].height;
        m_tops[i + 1] = float(y);
    }
    m_tops_valid = m_lines.size();
}

float LineLayouts::lay_out(core::editor::Content const& content, Look const& look)
{
    if (m_lines.size() != content.line_count()) {
        // Not told of the content's changes (a fresh cache): everything is new.
        m_lines.assign(content.line_count(), Line {});
        m_tops_valid = 0;
    }
    if (!m_has_look || !(look == m_look)) {
        Look const old = m_look;
        bool const rewrap_only = m_has_look && old.size == look.size && old.line_height == look.line_height && old.font == look.font
            && old.font_version == look.font_version;
        m_look = look;
        m_has_look = true;
        for (auto& line : m_lines) {
            if (rewrap_only && line.paragraph)
                line.paragraph = line.paragraph->rewrapped(look.width);
            else
                line = Line {};
        }
        m_tops_valid = 0;
    }
    // Lines above `m_tops_valid` keep the heights their tops were summed from. Below it, a shaped
    // line gives its real height and the others a guess.
    for (std::size_t i = m_tops_valid; i < m_lines.size(); ++i) {
        Line& line = m_lines[i];
        line.height = line.paragraph ? line.paragraph->height() : guessed_height(content.line(i));
    }
    settle_tops();
    return m_tops.back();
}

// `last` is inclusive and may lie past the end.
void LineLayouts::shape_lines(core::editor::Content const& content, std::size_t first, std::size_t last)
{
    if (m_lines.empty())
        return;
    last = std::min(last, m_lines.size() - 1);
    for (std::size_t i = first; i <= last; ++i)
        shape_line(i, content.line(i));
    settle_tops();
}

void LineLayouts::set_highlighter(std::unique_ptr<core::editor::Highlighter> highlighter, std::uint64_t settings)
{
    m_highlighter = std::move(highlighter);
    m_settings = settings;
}

// False means there is no highlighter to tell. Equal settings leave the highlighter where it is,
// without starting it again.
bool LineLayouts::update_settings(std::uint64_t settings)
{
    if (!m_highlighter)
        return false;
    if (settings != m_settings) {
        m_settings = settings;
        m_highlighter->update(settings);
    }
    return true;
}

void LineLayouts::highlight(core::editor::Content const& content, std::size_t first, std::size_t last, Theme const& theme, FormatFn const& format)
{
    if (!m_highlighter || m_lines.empty())
        return;
    last = std::min(last, m_lines.size() - 1);
    if (!m_theme || !(*m_theme == theme)) {
        // Colours come from the theme: every line is styled again as it shows.
        m_theme = theme;
        for (auto& line : m_lines)
            line.is_styled = line.highlights.empty();
    }
    while (m_highlighter->current_line() <= last) {
        std::size_t const j = m_highlighter->current_line();
        auto highlights = m_highlighter->highlight_line(shown(content.line(j)));
        // A highlighter that does not advance would keep this loop running for ever.
        if (m_highlighter->current_line() <= j)
            break;
        Line& line = m_lines[j];
        // Equal highlights keep the paragraph, which spares shaping a line again when an edit
        // above did not change its colours.
        if (highlights != line.highlights) {
            line.highlights = std::move(highlights);
            line.is_styled = false;
        }
    }
    std::vector<Format> formats;
    for (std::size_t j = first; j <= last; ++j) {
        Line& line = m_lines[j];
        if (line.is_styled)
            continue;
        formats.clear();
        for (auto const& h : line.highlights)
            formats.push_back(format ? format(h.style, theme) : Format {});
        line.paragraph = shape(content.line(j), line.highlights, formats.data());
        line.is_styled = true;
        if (line.paragraph->height() != line.height) {
            line.height = line.paragraph->height();
            m_tops_valid = std::min(m_tops_valid, j);
        }
    }
    // A restyled line of another height moves the lines below it at once.
    settle_tops();
}

// Unshaped lines do not count, so the result can grow as more lines are shaped.
float LineLayouts::widest() const
{
    float w = 0;
    for (auto const& line : m_lines)
        if (line.paragraph)
            w = std::max(w, line.paragraph->width());
    return w;
}

std::size_t LineLayouts::line_at(float y) const
{
    if (m_lines.empty())
        return 0;
    auto const it = std::upper_bound(m_tops.begin(), m_tops.begin() + std::ptrdiff_t(m_lines.size()), y);
    return it == m_tops.begin() ? 0 : std::size_t(it - m_tops.begin()) - 1;
}

Position LineLayouts::hit(core::editor::Content const& content, Point p)
{
    if (m_lines.empty() || !is_laid_out())
        return {};
    std::size_t const line = line_at(p.y);
    // The line was found by heights that may be guesses. Shaping it can move the lines below but
    // not its own top, so the offset into the paragraph stays right.
    shape_lines(content, line, line);
    auto const& paragraph = *m_lines[line].paragraph;
    auto const h = paragraph.hit_test(p.x, p.y - m_tops[line]);
    return { line, h ? h->index : 0 };
}

std::optional<Position> LineLayouts::vertical(Motion motion, Position from, std::optional<float>& goal_x, std::span<std::string const> texts)
{
    if (from.line >= m_lines.size() || !is_laid_out() || texts.size() != m_lines.size())
        return std::nullopt;
    auto const paragraph_of = [&](std::size_t i) -> text::Paragraph const& {
        shape_line(i, texts[i]);
        return *m_lines[i].paragraph;
    };
    auto const& start = paragraph_of(from.line);
    auto const caret = start.caret(from.column);
    // Set just when empty, so that repeated moves through a short line come back to the x they
    // began at.
    if (!goal_x)
        goal_x = caret.x;
    bool const up = motion == Motion::Up || motion == Motion::PageUp;
    std::size_t steps = 1;
    // A page counts wrapped rows, not lines: a height of 600 with rows of 20 gives 30 steps. It is
    // at least one step, so the key still moves in a very low view.
    if (motion == Motion::PageUp || motion == Motion::PageDown)
        steps = std::max<std::size_t>(1, std::size_t(m_page_height / std::max(1.0f, start.line_height())));
    std::size_t line = from.line;
    std::size_t visual = caret.visual_line;
    for (; steps > 0; --steps) {
        // Going up enters the line above at its last row. With no row left, the caret goes to the
        // start of the document.
        if (up) {
            if (visual > 0)
                --visual;
            else if (line > 0)
                visual = paragraph_of(--line).lines().size() - 1;
            else
                return Position {};
        } else {
            // Going down enters the next line at its first row, and past the last row the caret
            // goes to the end of the text.
            if (visual + 1 < paragraph_of(line).lines().size())
                ++visual;
            else if (line + 1 < m_lines.size())
                ++line, visual = 0;
            else
                return Position { line, paragraph_of(line).text().size() };
        }
    }
    settle_tops();
    auto const& paragraph = paragraph_of(line);
    auto const& row = paragraph.lines()[visual];
    // The middle of the row is tested, as its edges are shared with the rows beside it.
    auto const h = paragraph.hit_test(*goal_x, row.top + row.height / 2);
    return Position { line, h ? h->index : 0 };
}

}
