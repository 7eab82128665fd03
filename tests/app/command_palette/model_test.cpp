/*
 * Checks the palette's model through its plain functions, with no window and no file on disk. The
 * filter and view tests build a palette with make_palette from invented entries, drive it with
 * calls such as filter, merge_hits, refresh_entries or scroll, and then read its fields. Rows hold
 * indices into the palette's entries, while a section holds the row position its caption stands
 * above, so the two kinds of expected number count different things. Search hits are stored after
 * the base entries, so their indices begin where those end.
 */
#include "app/command_palette/model/model.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace app::command_palette;
using Tag = PaletteMode::Tag;
using Rows = std::vector<std::size_t>;
using Sections = std::vector<PaletteSection>;

namespace {

PaletteEntry document(std::string title)
{
    PaletteEntry entry;
    // The action and the key copy the title, so both must be set before it is moved into the
    // entry.
    entry.action = OpenDocument { title };
    entry.key = title; // the titles here are lower case already
    entry.title = std::move(title);
    return entry;
}

// Takes the titles by value so they can be moved out one by one. RowsAndSections passes a const
// list, which is copied for each case and stays intact.
std::vector<PaletteEntry> documents(std::vector<std::string> titles)
{
    std::vector<PaletteEntry> entries;
    for (auto& title : titles)
        entries.push_back(document(std::move(title)));
    return entries;
}

// The number in a title equals the entry's index ("doc 7" is entry 7), so expected rows can be
// read straight off the titles.
std::vector<PaletteEntry> numbered(std::size_t count)
{
    std::vector<PaletteEntry> entries;
    for (std::size_t i = 0; i < count; ++i)
        entries.push_back(document("doc " + std::to_string(i)));
    return entries;
}

// The title still fills the key, but the tests below expect hits to be listed whether or not they
// match the query.
PaletteEntry hit(std::string title)
{
    auto entry = document(std::move(title));
    entry.action = OpenHit {};
    return entry;
}

// The range is half open: iota(0, 200) gives the 200 rows 0 to 199.
Rows iota(std::size_t from, std::size_t to)
{
    Rows rows;
    for (auto i = from; i < to; ++i)
        rows.push_back(i);
    return rows;
}

}

TEST(PaletteFilter, RowsAndSections)
{
    auto const titles = std::vector<std::string> { "plan", "notes", "plans  old", "diary" };
    struct Case {
        char const* name;
        Tag mode;
        // Indices into titles, most recent first: { 3, 1 } puts "diary" before "notes".
        Rows recents;
        std::string query;
        Rows rows;
        Sections sections;
    };
    // In the first case the two recent entries fill row positions 0 and 1, so the second caption
    // starts at position 2, although the entry shown there is number 0.
    Case const cases[] = {
        { "empty query with recents: recent rows, then the others", Tag::Commands, { 3, 1 }, "", { 3, 1, 0, 2 },
            { { 0, SectionKind::RecentDocuments }, { 2, SectionKind::AllDocuments } } },
        { "the chooser shows only the recent rows", Tag::Chooser, { 3, 1 }, "", { 3, 1 }, { { 0, SectionKind::RecentDocuments } } },
        { "every entry recent: no second caption", Tag::Commands, { 0, 1, 2, 3 }, "", { 0, 1, 2, 3 },
            { { 0, SectionKind::RecentDocuments } } },
        { "empty query without recents: entry order, no caption", Tag::Commands, {}, "", { 0, 1, 2, 3 }, {} },
        { "a query ranks fuzzily, best first", Tag::Commands, { 3 }, "pl", { 0, 2 }, {} },
        { "upper case matches lower-cased keys", Tag::Commands, {}, "PLAN", { 0, 2 }, {} },
        { "two spaces are a query, not trimmed", Tag::Commands, { 1 }, "  ", { 2 }, {} },
        { "no match", Tag::Commands, {}, "zzz", {}, {} },
        { "search mode shows no rows of its own", Tag::SearchNotebooks, {}, "plan", {}, {} },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto palette = make_palette(PaletteMode::of(c.mode), documents(titles), c.recents);
        // Values other than zero, so that the checks for zero below prove that filter resets all
        // three.
        palette.selected = 2;
        palette.first_visible = 1;
        palette.scroll_remainder = 4;
        filter(palette, c.query);
        EXPECT_EQ(palette.rows, c.rows);
        EXPECT_EQ(palette.sections, c.sections);
        EXPECT_EQ(palette.query, c.query);
        EXPECT_EQ(palette.selected, 0u);
        EXPECT_EQ(palette.first_visible, 0u);
        EXPECT_EQ(palette.scroll_remainder, 0.f);
    }
}

TEST(PaletteFilter, KeepsAtMostTwoHundredFuzzyRows)
{
    auto palette = make_palette(PaletteMode::of(Tag::Commands), numbered(250));
    // The cap holds for an empty query too: without recents, the first 200 entries are listed in
    // their order.
    EXPECT_EQ(palette.rows, iota(0, 200));
    filter(palette, "doc");
    EXPECT_EQ(palette.rows.size(), 200u);
    // Recent rows are not capped.
    auto recent = make_palette(PaletteMode::of(Tag::Commands), numbered(250), { 5 });
    // Entry 5 comes first and the other 249 follow it, which makes 250.
    EXPECT_EQ(recent.rows.size(), 250u);
}

// Typing into one palette keystroke by keystroke leaves the rows and sections that the
// same query gives a palette filtered with it alone.
TEST(PaletteFilter, TypingGivesTheRowsOfTheWholeQuery)
{
    // More entries than the 200 rows a fuzzy query keeps. Entries 290 to 299 match "doc 29", and a
    // palette that narrowed only the rows kept for "doc" could lose them.
    auto entries = numbered(300);
    // Titles with accents, a final sigma, an ellipsis character and a curly apostrophe, for the
    // queries below whose lower-cased or folded form need not simply grow with each keystroke.
    for (auto title : { "ὀσα", "οσα", "ος", "three dots…", "it’s", "plan b", "plans" })
        entries.push_back(document(title));
    struct Case {
        char const* name;
        std::vector<std::string> typed;
    };
    Case const cases[] = {
        { "letters added, the best rows of the longer query beyond the first 200 of the shorter", { "d", "do", "doc", "doc ", "doc 2", "doc 29" } },
        { "a letter taken back", { "doc 29", "doc 2", "doc 1" } },
        { "a letter changed in the middle", { "doc 12", "dxc 12", "doc 12" } },
        { "the query cleared and typed again", { "pl", "", "p", "pla" } },
        { "upper case is lower-cased before matching", { "P", "PL", "PLANS" } },
        { "a final sigma becomes a plain one as the word goes on", { "ΟΣ", "ΟΣΑ" } },
        { "dots typed after an ellipsis, and a straight quote", { "...", "…", "… ", "it'", "it's" } },
        { "spaces typed first", { " ", "  ", "  d" } },
    };
    for (auto const& c : cases) {
        // This palette lives through the whole case and carries its state from one query to the
        // next, while the one it is compared with is built afresh at each step.
        auto typing = make_palette(PaletteMode::of(Tag::Commands), entries);
        for (auto const& query : c.typed) {
            filter(typing, query);
            auto whole = make_palette(PaletteMode::of(Tag::Commands), entries);
            filter(whole, query);
            EXPECT_EQ(typing.rows, whole.rows) << c.name << ": " << query;
            EXPECT_EQ(typing.sections, whole.sections) << c.name << ": " << query;
        }
    }
}

TEST(PaletteFilter, TypingAfterARefreshMatchesTheFreshEntries)
{
    auto palette = make_palette(PaletteMode::of(Tag::Chooser), documents({ "plan", "diary" }));
    filter(palette, "p");
    // "planet" is now entry 1, where "diary" was, and "trip" has a p but no l. Rows remembered
    // from the old entries would point at the wrong title.
    refresh_entries(palette, documents({ "diary", "planet", "trip" }), {});
    filter(palette, "pl");
    EXPECT_EQ(palette.rows, (Rows { 1 }));
}

TEST(PaletteFilter, SearchHitsFollowUnderTheirCaption)
{
    auto palette = make_palette(PaletteMode::of(Tag::Chooser), documents({ "plan", "diary" }));
    filter(palette, "plan");
    ASSERT_TRUE(accepts_hits(palette, "plan"));
    merge_hits(palette, { hit("trip"), hit("budget") });
    // Entry 0 is "plan"; the hits became entries 2 and 3, after the two base entries, and are
    // listed though neither title matches the query.
    EXPECT_EQ(palette.rows, (Rows { 0, 2, 3 }));
    // The 1 is a row position: the caption stands above the second row, whose entry is number 2.
    EXPECT_EQ(palette.sections, (Sections { { 1, SectionKind::InContents } }));

    // A newer merge replaces the earlier hits.
    merge_hits(palette, { hit("later") });
    // Two base entries and one hit; had the merge appended, there would be five.
    EXPECT_EQ(palette.entries.size(), 3u);
    EXPECT_EQ(palette.rows, (Rows { 0, 2 }));

    // A query that fuzzily matches nothing still lists the hits, with no caption.
    filter(palette, "xyz");
    // Filtering keeps the merged hits until a later merge or a blank query, so the hit at entry 2
    // remains.
    EXPECT_EQ(palette.rows, (Rows { 2 }));
    EXPECT_TRUE(palette.sections.empty());

    // A blank query drops them.
    filter(palette, "  ");
    // Two spaces count as blank for the hits, yet they still filter the base entries, and neither
    // title contains them.
    EXPECT_EQ(palette.entries.size(), 2u);
    EXPECT_TRUE(palette.rows.empty());
}

TEST(PaletteFilter, SearchModeListsHitsInTheirOrder)
{
    auto palette = make_palette(PaletteMode::of(Tag::SearchNotebooks), documents({ "plan" }));
    EXPECT_TRUE(palette.rows.empty());
    filter(palette, "plan");
    merge_hits(palette, { hit("b"), hit("a") });
    // Entry 0 stays hidden although its title equals the query, and "b" stays ahead of "a" because
    // hits are not sorted again.
    EXPECT_EQ(palette.rows, (Rows { 1, 2 }));
    EXPECT_TRUE(palette.sections.empty());
}

TEST(PaletteFilter, AcceptsHitsOnlyForItsQueryInSearchingModes)
{
    struct Case {
        Tag mode;
        std::string query;
        std::string searched;
        bool accepted;
    };
    Case const cases[] = {
        { Tag::Chooser, "plan", "plan", true },
        { Tag::SearchNotebooks, "plan", "plan", true },
        { Tag::Chooser, "plans", "plan", false }, // typed further meanwhile
        { Tag::Chooser, "plan ", "plan", false }, // byte for byte
        { Tag::Commands, "plan", "plan", false },
    };
    for (auto const& c : cases) {
        // No entries are needed, since the answer depends on the mode and the query alone in these
        // cases.
        auto palette = make_palette(PaletteMode::of(c.mode), {});
        filter(palette, c.query);
        EXPECT_EQ(accepts_hits(palette, c.searched), c.accepted) << c.query;
    }
}

TEST(PaletteView, RefreshKeepsSelectionAndClampsTheWindow)
{
    auto palette = make_palette(PaletteMode::of(Tag::Chooser), numbered(25));
    palette.first_visible = 20;
    palette.selected = 22;
    refresh_entries(palette, numbered(12), {});
    // The window holds ten rows, so with 12 rows the last possible first row is 12 - 10 = 2.
    EXPECT_EQ(palette.first_visible, 2u);
    EXPECT_EQ(palette.selected, 0u); // row 22 is gone

    palette.selected = 11;
    refresh_entries(palette, numbered(12), {});
    // Row 11 is the last of the 12 and still exists, so the selection is kept instead of falling
    // back to 0.
    EXPECT_EQ(palette.selected, 11u);
    EXPECT_EQ(palette.first_visible, 2u);

    // Hits and the query survive a refresh.
    filter(palette, "doc 1");
    merge_hits(palette, { hit("x") });
    refresh_entries(palette, numbered(3), {});
    EXPECT_EQ(palette.query, "doc 1");
    EXPECT_EQ(palette.base_count, 3u);
    // Entry 1 is "doc 1". The hit was entry 12 when merged and is entry 3 now, so a refresh has to
    // renumber the hits behind the new base entries.
    EXPECT_EQ(palette.rows, (Rows { 1, 3 }));
}

TEST(PaletteView, SelectionWrapsAndStaysInView)
{
    auto palette = make_palette(PaletteMode::of(Tag::Commands), numbered(30));
    select_previous(palette);
    EXPECT_EQ(palette.selected, 29u);
    // Wrapping to row 29 brings in the last full window, rows 20 to 29.
    EXPECT_EQ(palette.first_visible, 20u);
    select_next(palette);
    EXPECT_EQ(palette.selected, 0u);
    EXPECT_EQ(palette.first_visible, 0u);
    for (int i = 0; i < 10; ++i)
        select_next(palette);
    EXPECT_EQ(palette.selected, 10u);
    // The window moves only as far as needed: rows 1 to 10 are the first window that contains row
    // 10.
    EXPECT_EQ(palette.first_visible, 1u);

    // With no rows there is nothing to wrap to, and the selection must stay at 0 in both
    // directions.
    auto empty = make_palette(PaletteMode::of(Tag::Commands), {});
    select_previous(empty);
    EXPECT_EQ(empty.selected, 0u);
    select_next(empty);
    EXPECT_EQ(empty.selected, 0u);
}

TEST(PaletteView, WheelScrolling)
{
    struct Case {
        char const* name;
        std::size_t rows;
        std::size_t first_visible;
        float remainder;
        // The amount, negative for down, and whether it counts lines; otherwise it counts pixels.
        WheelMovement movement;
        std::size_t expected_first;
        float expected_remainder;
    };
    // A line moves two rows and a row takes 30 pixels. So 45 pixels up give one row and leave 15,
    // and another 15 on top of that remainder complete the next row. Five lines down from row 18
    // would reach 28, but the last window of 30 rows starts at 20.
    Case const cases[] = {
        { "three lines down move six rows", 30, 0, 0, { -3, true }, 6, 0 },
        { "45 pixels up move one row and keep 15", 30, 5, 0, { 45, false }, 4, 15 },
        { "a remainder adds up", 30, 5, 15, { 15, false }, 4, 0 },
        { "not above the top, nothing stored up", 30, 0, 0, { 45, false }, 0, 0 },
        { "not below the last window", 30, 18, 0, { -5, true }, 20, 0 },
        { "few rows never scroll", 5, 0, 0, { -20, false }, 0, 0 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto palette = make_palette(PaletteMode::of(Tag::Commands), numbered(c.rows));
        palette.first_visible = c.first_visible;
        palette.scroll_remainder = c.remainder;
        // Scrolling must leave the selection alone, even where it moves row 3 out of the window,
        // as in the first case.
        palette.selected = 3;
        scroll(palette, c.movement);
        EXPECT_EQ(palette.first_visible, c.expected_first);
        EXPECT_FLOAT_EQ(palette.scroll_remainder, c.expected_remainder);
        EXPECT_EQ(palette.selected, 3u);
    }
}

TEST(PaletteView, WheelUpAtTheTopIsNotRemembered)
{
    auto palette = make_palette(PaletteMode::of(Tag::Commands), numbered(30));
    scroll(palette, { 10, true });
    scroll(palette, { -1, true });
    // One line down gives two rows at once; had the ten lines up been stored, they would have to
    // be used up first.
    EXPECT_EQ(palette.first_visible, 2u);
}

TEST(PaletteModeTexts, PlaceholdersAndCaptions)
{
    // The comparison is exact, and each text ends in the single ellipsis character, not in three
    // dots.
    EXPECT_EQ(PaletteMode::of(Tag::Commands).placeholder(), "Search…");
    EXPECT_EQ(PaletteMode::in_new_pane(SplitDirection::Down).placeholder(), "Open in new pane…");
    EXPECT_EQ(PaletteMode::in_this_pane({}).placeholder(), "Open in this pane…");
    EXPECT_EQ(PaletteMode::of(Tag::NewJournalEntry).placeholder(), "New journal entry in…");
    EXPECT_EQ(PaletteMode::of(Tag::PickJournalFolder).placeholder(), "Pick a journal folder…");
    EXPECT_EQ(section_caption(SectionKind::RecentDocuments), "Recent");
    EXPECT_EQ(section_caption(SectionKind::AllDocuments), "All Maps and Notes");
    EXPECT_EQ(section_caption(SectionKind::InContents), "In Maps and Notes");
}
