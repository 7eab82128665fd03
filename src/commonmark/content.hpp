#pragma once

// The text of a leaf block's lines as one run (lines joined by line feeds), with the way back
// from a run offset to a text offset. Lines that follow each other in the text are used in
// place; others are copied into a scratch buffer that is reused from block to block.

#include "commonmark/document.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace commonmark {

class Content {
public:
    void assign(Document const&, uint32_t lines_begin, uint32_t lines_count);
    void assign_range(std::string_view text, size_t start, size_t end);

    std::string_view run() const { return m_run; }
    size_t to_source(size_t offset) const { return m_in_place ? m_base + offset : copied_to_source(offset); }
    // Whether run()[start, end) is the same bytes as the text at to_source(start).
    bool in_place() const { return m_in_place; }

private:
    size_t copied_to_source(size_t offset) const;

    struct Segment {
        size_t run_start = 0;
        size_t source_start = 0;
    };
    std::string_view m_run {};
    std::string m_storage {};
    // Lines copied into the scratch buffer; a run in place is text[m_base, ...) instead.
    std::vector<Segment> m_segments {};
    size_t m_base { 0 };
    bool m_in_place { true };
};

} // namespace commonmark
