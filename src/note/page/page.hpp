#pragma once

#include "kit/core/event.hpp"
#include "kit/core/id.hpp"
#include "kit/image.hpp"
#include "kit/widget.hpp"
#include "note/doc.hpp"
#include "note/doc/menus.hpp"
#include "note/images/cache.hpp"
#include "note/page/block_text.hpp"
#include "note/page/place_list.hpp"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

// The note page: a custom widget that lays a note's blocks out in one centred
// column, draws them with the selection and carets, and turns pointer and keys
// into page messages. The view builds a fresh `Page` every frame over the pane's
// note; the toolkit keeps its `PageState` (layout, shaped blocks, focus, drags).
namespace note::page {

using Instant = kit::core::Instant;

// Moved blocks slide from where they were drawn to their new place.
struct BlockMotion {
    // Set by the first frame after the move, so the slide starts when it is seen.
    std::optional<Instant> start;
    float from { 1 };
    float to { 0 };
    float value { 1 };
    // Old visual top minus new top, by block id.
    std::unordered_map<std::uint64_t, float> offsets;
    std::uint64_t generation { 0 };

    bool is_active() const { return value != to && !offsets.empty(); }
    float offset_of(std::uint64_t id) const;
};

struct PageFocus {
    Instant updated_at {};
    Instant now {};
    bool window_focused { true };
};

struct Preedit {
    std::string content;
    std::optional<std::pair<std::size_t, std::size_t>> selection;
    float size { 15 };
};

// The x a run of vertical moves keeps, for the selection it left behind.
struct CaretColumn {
    bool valid { false };
    doc::DocSelection selection;
    float x { 0 };
};

struct CheckboxAnimation {
    std::optional<Instant> start;
    Instant now {};
    std::uint64_t block { 0 };
    bool checking { false };
};

inline constexpr std::uint8_t DRAG_CHARACTERS = 0;
inline constexpr std::uint8_t DRAG_WORDS = 1;
inline constexpr std::uint8_t DRAG_BLOCKS = 2;
inline constexpr std::uint8_t NO_DRAG = 255;

struct SelectionDrag {
    // The unit selected first: by character, word or block.
    doc::DocPos anchor;
    doc::DocPos far;
    std::uint8_t mode { NO_DRAG };
    // Where the press was, and whether the pointer has left it since. The press may
    // change how the page is laid out (a table shows its Markdown once the caret is in
    // it), and the same point then lies elsewhere in the text: only a pointer that moves
    // away drags.
    float x { 0 };
    float y { 0 };
    bool moved { false };
};

// What the last layout found for the block at one index, so that an unchanged
// block keeps its place without being looked at.
struct PlaceMemo {
    float wrap { 0 };
    float height { 0 };
    CalloutRole callout;
    bool selected { false };
    bool has_table { false };
    // Its images may have loaded since: measured again whenever it is near the view.
    bool has_images { false };
    // The height was guessed: the block is shaped once it comes near the view.
    bool estimated { false };
};

struct MinimapMemo;

struct PageState {
    PlaceList places;
    // Counts the layouts: what is made from one layout is kept until the next.
    std::uint64_t layout_count { 0 };
    // The minimap's picture of the last layout, which frames that only redraw (a
    // caret's blink) draw again without walking every block.
    mutable std::shared_ptr<MinimapMemo const> minimap_memo;
    std::vector<PlaceMemo> memo;
    // The blocks as laid out. Holding them keeps them shared, so an edit, which copies
    // a shared block, leaves them here: a block at the same address is unchanged.
    std::vector<doc::SharedBlock> laid_blocks;
    // Every block's callout role, hidden blocks' too.
    std::vector<CalloutRole> roles;
    theme::ThemeId memo_theme { 0 };
    NoteFont memo_font { NoteFont::Sans };
    float memo_available { -1 };
    // The folder the cached image links were resolved against.
    std::filesystem::path memo_image_base;
    std::vector<bool> memo_hidden;
    // The blocks shown as their source, first and last; none while unfocused.
    std::optional<std::pair<std::size_t, std::size_t>> memo_selection;
    std::optional<PageFocus> focus_record;
    std::optional<BlockMotion> motion;
    std::unordered_map<std::uint64_t, LaidBlock> cache;
    float content_height { 0 };

    std::optional<std::uint64_t> hover_gutter;
    std::optional<Preedit> preedit;
    CaretColumn caret_column;
    std::optional<kit::core::mouse::Click> last_click;
    CheckboxAnimation checkbox;
    SelectionDrag drag;
    kit::core::keyboard::Modifiers modifiers;
    bool minimap_drag { false };
    // The instant of the last event, for focus given by an operation.
    Instant clock {};

    bool is_focused() const { return focus_record.has_value(); }
    void focus(Instant now);
    void unfocus();
    LaidBlock const* laid(std::size_t block) const;
    // The layout belongs to a document of this many blocks.
    bool is_current(std::size_t block_count) const { return places.size() == block_count && !cache.empty(); }
};

struct PageFind {
    std::vector<doc::FindMatch> matches;
    std::optional<std::size_t> current;
};

class Page final : public kit::Widget {
public:
    explicit Page(doc::DocModel const& doc);

    doc::DocModel const* doc;
    // One flag per block: inside a folded section. Blocks beyond the list are shown.
    std::vector<bool> hidden;
    std::set<std::uint64_t> folded;
    std::vector<std::optional<std::uint64_t>> list_numbers;
    std::vector<std::optional<std::uint8_t>> heading_colours;
    std::optional<PageFind> find;
    std::filesystem::path image_base;
    // Where sizes and pixels of images come from: the process-wide cache, unless a
    // test hands in another source.
    note::images::ImageSource* images { &note::images::ImageCache::shared() };
    doc::DocPos anchor;
    doc::DocPos caret;
    std::vector<doc::DocSelection> extra_selections;
    std::uint64_t motion_generation { 0 };
    std::optional<std::vector<std::uint64_t>> moved_blocks;
    NoteFont font { NoteFont::Sans };
    // The overview strip at the right edge, where the pane is wide enough.
    bool minimap { false };
    kit::core::Id id = kit::core::Id::unique();
    // The custom target the current find match is reported as.
    std::optional<kit::core::Id> find_target;

    bool is_hidden(std::size_t block) const { return block < hidden.size() && hidden[block]; }

    kit::Sizing size() const override;
    kit::layout::Node layout(kit::Tree&, kit::Limits const&) const override;
    void draw(kit::Tree const&, kit::Renderer&, kit::Theme const&, kit::Style const&, kit::Layout, kit::Cursor,
        kit::Rectangle const& viewport) const override;
    kit::Tag tag() const override;
    kit::State state() const override;
    void operate(kit::Tree&, kit::Layout, kit::Operation&) override;
    void update(kit::Tree&, kit::Event const&, kit::Layout, kit::Cursor, kit::Shell&, kit::Rectangle const& viewport) override;
    kit::Interaction mouse_interaction(kit::Tree const&, kit::Layout, kit::Cursor, kit::Rectangle const&) const override;
};

// The column every page part agrees on, for a widget width.
struct Column {
    float left { 0 };
    float text_width { 0 };
};
Column column_for(float available);

// Lays the document out into the state: places, cache, motion. Inside a scroll
// area, blocks far from its window that were not shaped before get a height
// guessed from their text, so a long note shows its first screen at once; the
// caret's blocks and the current find match are always shaped. Only the blocks
// that changed, that lie near the window or that are kept are looked at; the
// others keep their places, moved by the change above them. Guessed blocks above
// the window's first block that change height move the window by as much, so
// what shows stays put. Gives the widget's height.
float lay_out(Page const& page, PageState& state, float available);

}
