/*
 * Gives the inline parser one string to scan for a leaf's lines, and turns an offset in it back
 * into an offset in the text. A call to assign or assign_range replaces the earlier run. Where the
 * lines can be viewed in place, mapping back is one addition; otherwise they are copied, and a
 * segment for each line records where it came from.
 */
#include "commonmark/content.hpp"

#include <algorithm>

namespace commonmark {

void Content::assign(Document const& document, uint32_t lines_begin, uint32_t lines_count)
{
    m_segments.clear();
    m_storage.clear();
    std::string_view text = document.text;
    if (lines_count == 0) {
        m_run = {};
        m_in_place = true;
        m_base = 0;
        return;
    }
    Line const* lines = document.lines.data() + lines_begin;
    // Most leaves are one line, which is a slice of the text.
    if (lines_count == 1 && lines[0].pad == 0) {
        m_run = text.substr(lines[0].start, lines[0].length);
        m_in_place = true;
        m_base = lines[0].start;
        return;
    }
    bool contiguous = true;
    for (uint32_t i = 0; i < lines_count; ++i) {
        if (lines[i].pad != 0)
            contiguous = false;
        // A CRLF ending is refused here: in place, its carriage return would become part of the
        // run.
        if (i + 1 < lines_count && !(lines[i].eol_length == 1 && text[lines[i].end()] == '\n' && lines[i + 1].start == lines[i].eol()))
            contiguous = false;
    }
    if (contiguous) {
        // The run is a slice of the text: an offset maps back by adding its start.
        size_t first = lines[0].start;
        m_run = text.substr(first, lines[lines_count - 1].end() - first);
        m_in_place = true;
        m_base = first;
        return;
    }
    m_in_place = false;
    for (uint32_t i = 0; i < lines_count; ++i) {
        if (i > 0)
            m_storage += '\n';
        // With "ab" at 10 and "cd" at 20 and no pad, the segments are {0, 10} and {3, 20}, so
        // offset 4 maps to 21.
        m_segments.push_back({m_storage.size() + lines[i].pad, lines[i].start});
        m_storage.append(lines[i].pad, ' ');
        m_storage.append(text.substr(lines[i].start, lines[i].length));
    }
    // The view is taken after the last append, as growth may move the buffer.
    m_run = m_storage;
}

void Content::assign_range(std::string_view text, size_t start, size_t end)
{
    m_segments.clear();
    m_storage.clear();
    m_run = text.substr(start, end - start);
    m_in_place = true;
    m_base = start;
}

size_t Content::copied_to_source(size_t offset) const
{
    if (m_segments.size() == 1 && offset >= m_segments[0].run_start)
        return m_segments[0].source_start + (offset - m_segments[0].run_start);
    auto it = std::upper_bound(m_segments.begin(), m_segments.end(), offset,
        [](size_t o, Segment const& s) { return o < s.run_start; });
    // An offset in the first line's pad lies before the first segment and maps to that line's
    // start.
    if (it == m_segments.begin())
        return m_segments.empty() ? offset : m_segments.front().source_start;
    --it;
    return it->source_start + (offset - it->run_start);
}

} // namespace commonmark
