#pragma once

#include "note/doc.hpp"
#include "settings/settings.hpp"
#include "text/font.hpp"
#include "text/paragraph.hpp"
#include "theme/theme.hpp"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// One block of a note page as shaped rich text: its runs cut from the block's
// spans, #tags, todo date tokens and the callout marker, each run styled, and the
// paragraph the text engine made of them. The page caches one per block.
namespace note::page {

using settings::NoteFont;

// The base look of a block's text; runs derive bold, italic and colours from it.
struct TextStyle {
    text::FontDescriptor font;
    theme::Color color;
    float size { 15 };
};

inline constexpr std::uint8_t MARK_DATE = 0;
inline constexpr std::uint8_t MARK_TAG = 1;
inline constexpr std::uint8_t MARK_NONE = 2;

// What drawing needs of one run of the paragraph, in the paragraph's run order.
struct RunStyle {
    theme::Color color;
    // The block span the run comes from.
    std::uint64_t span { 0 };
    float size { 15 };
    std::uint8_t mark { MARK_NONE };
    bool code { false };
    bool strike { false };

    bool operator==(RunStyle const&) const = default;
};

inline constexpr std::uint8_t ROLE_CONTINUATION = 0;
inline constexpr std::uint8_t ROLE_HEADER = 1;
inline constexpr std::uint8_t ROLE_NONE = 2;

// Where a block stands in a callout: header, continuation or outside; whether it
// ends its callout; and the callout's kind (alert::NO_ALERT outside one).
struct CalloutRole {
    std::uint8_t role { ROLE_NONE };
    std::uint8_t last { 0 };
    std::uint8_t alert { 255 };

    bool in_callout() const { return role != ROLE_NONE; }
    bool operator==(CalloutRole const&) const = default;
};

// An image link of a block: its label and, for a local file, its path.
struct ImageRef {
    std::string label;
    std::optional<std::filesystem::path> path;

    bool operator==(ImageRef const&) const = default;
};

inline constexpr std::uint32_t IMAGE_LOADING = 0;
inline constexpr std::uint32_t IMAGE_FAILED = 1;
inline constexpr std::uint32_t IMAGE_LOADED = 2;

struct ImageBox {
    float width { 0 };
    float height { 0 };
    std::uint32_t status { IMAGE_LOADING };
    std::uint32_t pixel_width { 0 };
    std::uint32_t pixel_height { 0 };

    bool operator==(ImageBox const&) const = default;
};

// One bar of the minimap's picture of a paragraph: a group of glyphs on one line
// drawn in one colour, over the middle half of the line, relative to the paragraph.
struct GlyphRect {
    // 1: the glyphs carry their own colour; 0: they take the paragraph's default.
    std::uint32_t kind { 0 };
    theme::Color color;
    float x { 0 };
    float y { 0 };
    float width { 0 };
    float height { 0 };

    bool operator==(GlyphRect const&) const = default;
};

struct PageTable;

// A stretch of a block's text laid out as a paragraph of its own, starting where a
// line of the whole text starts. An ordinary block is one piece; a long one is cut
// into many, and only those near the view keep their shaped paragraph.
struct TextPiece {
    // Byte offsets in the block's text; the piece after the last one starts at end.
    std::size_t start { 0 };
    std::size_t end { 0 };
    // Relative to the block's paragraph.
    float top { 0 };
    float height { 0 };
    std::size_t lines { 0 };
    // Where the piece's runs start among the block's.
    std::size_t first_run { 0 };
    // The runs it was shaped with, relative to its start.
    std::vector<text::Run> runs;
    // None far from the view.
    text::SharedParagraph paragraph;
    // The rest of a long text, not laid out yet: its height and lines are guessed.
    bool estimated { false };
};

struct LongText;

enum class TableState : std::uint8_t { NotParsed, NotTable, Table };

struct LaidBlock {
    std::vector<RunStyle> runs;
    std::vector<ImageBox> image_boxes;
    TableState table_state { TableState::NotParsed };
    // Present exactly when table_state is Table.
    std::unique_ptr<PageTable> table;
    // Outer none: not looked for yet; inner none: the block is not an image block.
    std::optional<std::optional<std::vector<ImageRef>>> image_refs;
    text::SharedParagraph paragraph;
    std::uint64_t revision { 0 };
    // The minimap's picture of the paragraph, made on the first paint after shaping
    // or re-wrapping.
    mutable std::optional<std::vector<GlyphRect>> glyph_rects;
    float width { 0 };
    float line_height { 0 };
    NoteFont font { NoteFont::Sans };
    theme::ThemeId theme { 0 };
    bool marker_hidden { false };
    CalloutRole callout;
    // The block's text in pieces, top to bottom; one for an ordinary block, whose
    // paragraph is the piece's.
    std::vector<TextPiece> pieces;
    // What a long block's pieces are made from; none for an ordinary block.
    std::shared_ptr<LongText> long_text;

    LaidBlock();
    LaidBlock(LaidBlock&&) noexcept;
    LaidBlock& operator=(LaidBlock&&) noexcept;
    ~LaidBlock();

    // Wraps the shaped paragraph to another width without shaping it again.
    void rewrap(float wrap);

    float text_height() const;
    // The piece holding a byte offset (the last one for the text's end), and the
    // piece at a height, below the first and above the last counting as on them.
    std::size_t piece_at(std::uint64_t offset) const;
    std::size_t piece_at_y(float y) const;
};

// A block's runs over the text its paragraph shows: the block's text with the callout
// title over its marker, and a space after a last line break, which gives the empty
// last line a height and a place for the caret.
struct BlockRuns {
    std::vector<text::Run> runs;
    std::vector<RunStyle> styles;
    // Bytes put over the block's text, at their offsets.
    std::vector<std::pair<std::size_t, std::string>> patches;
    bool trailing_space { false };
    text::ParagraphSettings settings;
    float line_height { 0 };
};

BlockRuns block_runs(doc::Block const& block, float wrap, NoteFont font, theme::ThemeId theme, CalloutRole callout,
    bool marker_hidden);

// Bytes [start, end) of what the paragraph shows of `source`.
std::string shown_text(std::string_view source, BlockRuns const& runs, std::size_t start, std::size_t end);

TextPiece whole_piece(text::SharedParagraph paragraph);

// The body family of the note font setting.
std::string body_family(NoteFont font);

// Reads the current theme.
TextStyle block_text_style(doc::Block const& block, bool in_callout, NoteFont font);

// The height the block's text would wrap to at `wrap`, guessed from its length
// without shaping it.
float estimated_height(doc::Block const& block, float wrap);

LaidBlock layout_block(doc::Block const& block, float wrap, NoteFont font, theme::ThemeId theme, CalloutRole callout,
    bool marker_hidden);

}
