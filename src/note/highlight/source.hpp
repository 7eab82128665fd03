#pragma once

// Colouring of a note's raw Markdown in the source editor: fenced code blocks are
// followed from line to line and their lines coloured by the code tokenizer; every
// other line is read by the Markdown parser alone.

#include "kit/core/highlighter.hpp"
#include "note/highlight.hpp"
#include "note/syntax.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace note::highlight {

// The highlight of a range of a source line. 0 to 9 are the `TokenKind`s of code.
enum class SourceStyle : std::uint8_t {
    Marker = 10, // syntax rather than text: markers, delimiters, brackets, targets, HTML, fences
    Bold = 11,
    Italic = 12,
    BoldItalic = 13,
    InlineCode = 14,
    Link = 15,
    Struck = 16,
};

inline constexpr std::uint8_t style_number(SourceStyle style)
{
    return static_cast<std::uint8_t>(style);
}

struct StyledRange {
    std::size_t start { 0 };
    std::size_t end { 0 };
    SourceStyle style { SourceStyle::Marker };

    bool operator==(StyledRange const&) const = default;
};

// The ranges of one Markdown line outside fences, parsed by itself, so constructs
// that need several lines are not seen. Plain text gets no range.
std::vector<StyledRange> style_line(std::string_view line);

// What the highlighter knows at the start of a line.
struct SourceLineState {
    bool in_fence { false };
    char fence_char { 0 };
    std::size_t fence_len { 0 };
    Language const* language { nullptr };
    syntax::TokenizerState tokenizer;

    bool operator==(SourceLineState const&) const = default;
};

class MarkdownHighlighter final : public kit::core::editor::Highlighter {
public:
    std::size_t current_line() const override { return m_current_line; }
    std::vector<kit::core::editor::Highlight> highlight_line(std::string_view line) override;
    void change_line(std::size_t line) override;
    void update(std::uint64_t settings) override;

    // Entry j is the state at the start of line j; entry 0 is the default state.
    std::vector<SourceLineState> const& line_states() const { return m_line_states; }

private:
    std::vector<SourceLineState> m_line_states { SourceLineState {} };
    std::size_t m_current_line { 0 };
};

}
