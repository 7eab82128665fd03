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

    LaidBlock();
    LaidBlock(LaidBlock&&) noexcept;
    LaidBlock& operator=(LaidBlock&&) noexcept;
    ~LaidBlock();

    // Wraps the shaped paragraph to another width without shaping it again.
    void rewrap(float wrap);
};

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
