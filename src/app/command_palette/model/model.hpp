#pragma once

// The palette record shared by a window's palette and a start pane's document
// chooser: its entries, the rows a query leaves of them and their sections.

#include "app/base/pane_address.hpp"
#include "app/command_palette/model/entry_lists.hpp"
#include "command/command.hpp"
#include "kit/core/id.hpp"
#include "library/search.hpp"
#include "library/tree.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace app::command_palette {

// How many rows the view shows from the first visible row.
inline constexpr std::size_t VISIBLE_ROWS = 10;
// Fuzzy rows kept by one filtering; recent and search-hit rows are not capped.
inline constexpr std::size_t MAX_FUZZY_ROWS = 200;

enum class SplitDirection : std::uint8_t { Right, Down };

struct PaletteMode {
    enum class Tag : std::uint8_t {
        Commands = 0,
        OpenInNewPane = 1,
        OpenInThisPane = 2,
        Chooser = 3,
        NewJournalEntry = 4,
        PickJournalFolder = 5,
        SearchNotebooks = 6,
    };
    Tag tag { Tag::Chooser };
    SplitDirection direction { SplitDirection::Right }; // OpenInNewPane
    PaneAddress target {}; // OpenInThisPane

    static PaletteMode of(Tag tag) { return { tag, SplitDirection::Right, {} }; }
    static PaletteMode in_new_pane(SplitDirection d) { return { Tag::OpenInNewPane, d, {} }; }
    static PaletteMode in_this_pane(PaneAddress target) { return { Tag::OpenInThisPane, SplitDirection::Right, target }; }

    // What the search field shows while it is empty.
    std::string_view placeholder() const;
};

enum class SectionKind : std::uint8_t { RecentDocuments = 0, AllDocuments = 1, InContents = 2 };

// The caption shown above a section's rows.
std::string_view section_caption(SectionKind kind);

struct PaletteSection {
    std::size_t row { 0 };
    SectionKind kind { SectionKind::RecentDocuments };
    bool operator==(PaletteSection const&) const = default;
};

struct OpenHit {
    library::search::HitLocation place {};
    Path path {};
    library::DocumentKind kind { library::DocumentKind::Note };
};
struct RunCommand {
    ::command::Command command {};
};
struct OpenDocument {
    Path path {};
};
struct OpenTodo {
    Path path {};
    library::DocumentKind kind { library::DocumentKind::Note };
    // The todo's box among the note's boxes, as the Todos view counts them.
    std::size_t index { 0 };
};
struct JournalFolder {
    Path path {};
};
struct ShowTag {
    std::string name {}; // without "#"
};
using PaletteAction = std::variant<OpenHit, RunCommand, OpenDocument, OpenTodo, JournalFolder, ShowTag>;

struct PaletteEntry {
    PaletteAction action {};
    // The title lower-cased: what the query is matched against.
    std::string key {};
    std::string title {};
    std::string detail {};
    // A document's folder lower-cased: the query may go on into it after the title.
    std::string detail_key {};
    std::optional<library::search::Snippet> snippet {}; // search hits only
    std::optional<Icon> icon {};
};

// The matches of the last query ranked, among the entries built with the palette, in
// entry order and uncapped: a query that only adds characters to it matches among them.
struct Narrowing {
    std::u32string query {};
    std::vector<std::size_t> matches {};
};

struct CommandPalette {
    std::string query {};
    PaletteEntries entries {};
    // Entry indices of the recent documents, most recent first.
    std::vector<std::size_t> recents {};
    // Entry indices, in the order shown.
    std::vector<std::size_t> rows {};
    std::vector<PaletteSection> sections {};
    kit::core::Id input = kit::core::Id::unique();
    PaletteMode mode {};
    // Entries built with the palette; those after them are search hits.
    std::size_t base_count { 0 };
    std::size_t selected { 0 };
    std::size_t first_visible { 0 };
    float scroll_remainder { 0 };
    // None once the entries built with the palette change.
    std::optional<Narrowing> narrowing {};

    bool in_mode(PaletteMode::Tag tag) const { return mode.tag == tag; }
};

// A fresh palette in a mode over the given entries, filtered with the empty query.
CommandPalette make_palette(PaletteMode mode, PaletteEntries entries, std::vector<std::size_t> recents = {});

// Rebuilds rows and sections for the query, stores it and resets selection and scroll.
void filter(CommandPalette& palette, std::string query);

// Scrolls the least needed to show the selected row within the visible window.
void keep_selection_in_view(CommandPalette& palette);

// Replaces the entries built with the palette by fresh ones, keeping its search hits,
// query, selection and scroll where the rows allow.
void refresh_entries(CommandPalette& palette, PaletteEntries fresh, std::vector<std::size_t> recents);

// Replaces earlier search hits by these, filtering again with the palette's query and
// keeping the selection where the rows allow. The caller checks the query still holds.
void merge_hits(CommandPalette& palette, std::vector<PaletteEntry> hits);

// Whether search hits for this query still belong to the palette.
bool accepts_hits(CommandPalette const& palette, std::string_view searched);

void select_previous(CommandPalette& palette);
void select_next(CommandPalette& palette);

// Wheel movement over the rows, in lines or pixels; moves only the visible window.
struct WheelMovement {
    float amount { 0 };
    bool in_lines { true };
};
void scroll(CommandPalette& palette, WheelMovement movement);

// The entry of a row, when the row exists.
PaletteEntry const* row_entry(CommandPalette const& palette, std::size_t row);

}
