#pragma once

#include "base/color.hpp"
#include "text/font.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace text {

// Start is Left for a logical line whose base direction is left to right and Right
// for one whose first strong letter is right to left (Hebrew, Arabic).
enum class Align : std::uint8_t { Left, Center, Right, Start };

// Basic maps characters to glyphs through the cmap alone (icon glyphs); Advanced
// shapes with ligatures and kerning.
enum class Shaping : std::uint8_t { Basic, Advanced };

// None keeps each logical line on one visual line; Word breaks at line-break
// opportunities; Glyph between any two clusters; WordOrGlyph at words, and between
// clusters where a word is wider than the line.
enum class Wrap : std::uint8_t { None, Word, Glyph, WordOrGlyph };

// Hidden control characters draw nothing (a tab is as wide as four spaces). Marked
// ones, but tabs and line breaks, each show a mark of their own width, so a text
// shows the bytes it holds that are not text: a C0 control or DEL its control
// picture, where a face has it, else U+FFFD, as a C1 control does.
enum class Controls : std::uint8_t { Hidden, Marked };

struct LineHeight {
    enum class Kind : std::uint8_t { Relative, Absolute };
    Kind kind { Kind::Relative };
    float value { 1.3f };

    static LineHeight relative(float factor) { return { Kind::Relative, factor }; }
    static LineHeight absolute(float pixels) { return { Kind::Absolute, pixels }; }
    // In pixels, for text of `size`: size × factor in f32, so 14 at 1.4 is 19.6f.
    float pixels(float size) const { return kind == Kind::Relative ? size * value : value; }

    bool operator==(LineHeight const&) const = default;
};

// The look of one run. A run without its own size, line height or colour takes the
// paragraph's.
struct RunStyle {
    FontDescriptor font;
    std::optional<float> size;
    // Absolute, in pixels.
    std::optional<float> line_height;
    std::optional<base::Color> color;

    bool operator==(RunStyle const&) const = default;
};

// A byte range of the paragraph's text and its style.
struct Run {
    std::size_t start { 0 };
    std::size_t end { 0 };
    RunStyle style;
};

// Rich text built piece by piece: each append adds its text and one run over it.
struct RichText {
    std::string text;
    std::vector<Run> runs;

    void append(std::string_view piece, RunStyle style);
};

struct ParagraphSettings {
    // The wrap width; none is unbounded. Heights are never bounded.
    std::optional<float> width;
    float size { 16 };
    LineHeight line_height;
    // The font of the text outside every run.
    FontDescriptor font;
    Align align { Align::Left };
    Shaping shaping { Shaping::Advanced };
    Wrap wrap { Wrap::Word };
    Controls controls { Controls::Hidden };
};

// The run index of glyphs outside every run.
inline constexpr std::uint32_t NO_RUN = 0xFFFFFFFF;

// One positioned glyph. Byte offsets count from the start of its logical line; all
// glyphs of one cluster (a ligature, a character drawn with several glyphs) share one
// range. Relative to the paragraph's top left it is drawn at
// (x + size × x_offset, line baseline + y − size × y_offset); x includes the alignment.
struct Glyph {
    FontId font { 0 };
    float x { 0 };
    // Relative to the line's baseline.
    float y { 0 };
    // In ems, from the shaper.
    float x_offset { 0 };
    float y_offset { 0 };
    float advance { 0 };
    float size { 0 };
    std::uint32_t start { 0 };
    std::uint32_t end { 0 };
    std::uint32_t flags { 0 };
    std::uint32_t run { 0 };
    std::uint16_t id { 0 };
    std::uint16_t weight { WEIGHT_NORMAL };
    // The run's own colour, when it has one.
    std::optional<base::Color> color;

    float right() const { return x + advance; }
};

struct VisualLine {
    // Index of the logical line (text split at "\n") it belongs to.
    std::size_t logical_line { 0 };
    // Byte range within the logical line.
    std::size_t start { 0 };
    std::size_t end { 0 };
    // Where the line's content starts: 0 unless aligned centre or right.
    float x { 0 };
    float top { 0 };
    float height { 0 };
    float ascent { 0 };
    float descent { 0 };
    // From the first glyph's left to the last glyph's right, hanging spaces at a wrap
    // not counted.
    float width { 0 };
    // Range of this line's glyphs in Paragraph::glyphs(), left to right.
    std::size_t first_glyph { 0 };
    std::size_t glyph_count { 0 };

    // Text centred in its line box: top + (height − (ascent + descent)) / 2 + ascent.
    float baseline() const { return top + (height - (ascent + descent)) * 0.5f + ascent; }
    float bottom() const { return top + height; }
};

enum class Affinity : std::uint8_t { Before, After };

// Where a point lands: a byte index in a logical line, and on which side of it.
struct Hit {
    std::size_t line { 0 };
    std::size_t index { 0 };
    Affinity affinity { Affinity::Before };

    bool operator==(Hit const&) const = default;
};

struct Rect {
    float x { 0 };
    float y { 0 };
    float width { 0 };
    float height { 0 };

    bool operator==(Rect const&) const = default;
};

// Where a caret stands for a byte offset.
struct CaretPosition {
    std::size_t visual_line { 0 };
    float x { 0 };
    float top { 0 };
    float height { 0 };

    bool operator==(CaretPosition const&) const = default;
};

class Paragraph {
public:
    // Shapes and lays out. Offsets that cut a character are moved back to its start;
    // runs are clipped to the text and later overlapping runs cut back.
    static SharedParagraph make(std::string_view text, ParagraphSettings const&);
    static SharedParagraph make(RichText const&, ParagraphSettings const&);
    static SharedParagraph make(std::string_view text, std::span<Run const> runs, ParagraphSettings const&);

    // The same shaped text wrapped to another width, without shaping it again.
    SharedParagraph rewrapped(std::optional<float> width) const;

    std::string_view text() const;
    ParagraphSettings const& settings() const;
    std::span<Run const> runs() const;
    // Start offsets of the logical lines in text(); one more entry than "\n"s.
    std::span<std::size_t const> logical_line_starts() const;
    std::span<VisualLine const> lines() const;
    std::span<Glyph const> glyphs() const;
    std::span<Glyph const> glyphs(VisualLine const&) const;

    // Widest line and total height.
    float width() const;
    float height() const;
    // The paragraph's own line height in pixels, known also when it is empty.
    float line_height() const;

    // The byte index nearest to a point: above the first line counts as on it, below
    // the last as on the last. None only for a paragraph without lines.
    std::optional<Hit> hit_test(float x, float y) const;
    // The run whose glyphs lie under a point; none between lines' glyphs, and for
    // text outside every run.
    std::optional<std::size_t> hit_run(float x, float y) const;
    // One rectangle per visual line the run covers.
    std::vector<Rect> run_bounds(std::size_t run) const;
    // One rectangle per visual line holding part of [start, end), byte offsets in text().
    std::vector<Rect> range_rects(std::size_t start, std::size_t end) const;
    // The caret of a byte offset inside logical line `line`: at the start of the glyph
    // that starts there (its right edge for right-to-left text); inside a glyph of
    // several graphemes (a ligature), pro rata by grapheme count; at the end of a line,
    // on the next visual line when that one starts exactly there, else beside the last
    // character on the side the text reads on (its left edge for right-to-left text).
    CaretPosition caret(std::size_t line, std::size_t offset) const;
    // The same for an offset into text().
    CaretPosition caret(std::size_t offset) const;

    struct Shaped;
    Paragraph(std::shared_ptr<Shaped const>, ParagraphSettings);

private:
    void lay_out();

    std::shared_ptr<Shaped const> m_shaped;
    ParagraphSettings m_settings;
    std::vector<VisualLine> m_lines;
    std::vector<Glyph> m_glyphs;
    // Bidi level of each glyph: odd for right-to-left text.
    std::vector<std::uint8_t> m_levels;
    float m_width { 0 };
    float m_height { 0 };
};

// The width of one unwrapped line of text.
float measure_line(std::string_view text, FontDescriptor const&, float size, Shaping = Shaping::Advanced);

}
