/*
 * Turns a palette's entries and query into the rows and sections shown, and moves the selection
 * and the visible window over them. Rows are indices into the entries: those below base_count came
 * with the palette, those from it on are search hits. Refreshing and merging hits change the
 * entries first and then filter again, since the old rows may no longer fit them. Filtering resets
 * selection and scroll, so both save these beforehand and restore them afterwards.
 */
#include "app/command_palette/model/model.hpp"

#include "unicode/chars.hpp"
#include "fuzzy/fuzzy.hpp"
#include "unicode/case.hpp"

#include <algorithm>
#include <cmath>

namespace app::command_palette {

namespace {

constexpr float PIXELS_PER_LINE = 60;
constexpr float PIXELS_PER_ROW = 30;

// The top row of the last full window of rows.
std::size_t last_start(CommandPalette const& palette)
{
    // The size test guards the unsigned subtraction: 25 rows give 15, while 4 rows give 0 rather
    // than wrapping round.
    return palette.rows.size() > VISIBLE_ROWS ? palette.rows.size() - VISIBLE_ROWS : 0;
}

// A label that matches a query matches every query the first one extends: the greedy
// walk meets the extension's first characters exactly as it met the shorter query's.
void rank_entries(CommandPalette& palette, std::string const& query)
{
    auto chars = fuzzy::query_chars(unicode::to_lower(query));
    std::vector<fuzzy::FuzzyMatch> matches;
    std::vector<std::size_t> matched;
    auto rank = [&](std::size_t i) {
        auto result = fuzzy::fuzzy_score(chars, palette.entries[i].key, palette.entries[i].detail_key);
        if (result.matched) {
            matches.push_back({ result, i });
            matched.push_back(i);
        }
    };
    // A query that extends the remembered one scans only the remembered matches; any other scans
    // all entries below base_count. Search hits are not ranked here.
    if (palette.narrowing && chars.starts_with(palette.narrowing->query)) {
        for (auto i : palette.narrowing->matches)
            rank(i);
    } else {
        for (std::size_t i = 0; i < palette.base_count; ++i)
            rank(i);
    }
    // Stored before the cut to MAX_FUZZY_ROWS, so an entry ranked 201st now can still turn up for
    // a longer query.
    palette.narrowing = Narrowing { std::move(chars), std::move(matched) };
    fuzzy::sort_matches(matches);
    if (matches.size() > MAX_FUZZY_ROWS)
        matches.resize(MAX_FUZZY_ROWS);
    for (auto const& match : matches)
        palette.rows.push_back(match.index);
}

void list_recents(CommandPalette& palette)
{
    palette.rows = palette.recents;
    palette.sections.push_back({ 0, SectionKind::RecentDocuments });
    if (palette.in_mode(PaletteMode::Tag::Chooser))
        return;
    // The flags keep recent documents from being listed twice: with base_count 4 and recents 2, 0
    // the rows become 2, 0, 1, 3 and the second section starts at row 2.
    std::vector<bool> recent(palette.base_count, false);
    for (auto index : palette.recents) {
        if (index < recent.size())
            recent[index] = true;
    }
    for (std::size_t i = 0; i < palette.base_count; ++i) {
        if (!recent[i])
            palette.rows.push_back(i);
    }
    if (palette.rows.size() > palette.recents.size())
        palette.sections.push_back({ palette.recents.size(), SectionKind::AllDocuments });
}

// Restores a selection and scroll remembered before a filtering, as the rows allow.
void restore_view(CommandPalette& palette, std::size_t selected, std::size_t first_visible)
{
    // Fewer rows may remain than before, so the scroll is clamped to the last full window. A
    // selection past the end is given up, leaving the row 0 that filter set.
    palette.first_visible = std::min(first_visible, last_start(palette));
    if (selected < palette.rows.size()) {
        palette.selected = selected;
        keep_selection_in_view(palette);
    }
}

}

std::string_view PaletteMode::placeholder() const
{
    switch (tag) {
    case Tag::OpenInNewPane:
        return "Open in new pane…";
    case Tag::OpenInThisPane:
        return "Open in this pane…";
    case Tag::NewJournalEntry:
        return "New journal entry in…";
    case Tag::PickJournalFolder:
        return "Pick a journal folder…";
    case Tag::Commands:
    case Tag::Chooser:
    case Tag::SearchNotebooks:
        break;
    }
    return "Search…";
}

std::string_view section_caption(SectionKind kind)
{
    switch (kind) {
    case SectionKind::RecentDocuments:
        return "Recent";
    case SectionKind::AllDocuments:
        return "All Maps and Notes";
    case SectionKind::InContents:
        break;
    }
    return "In Maps and Notes";
}

CommandPalette make_palette(PaletteMode mode, PaletteEntries entries, std::vector<std::size_t> recents)
{
    CommandPalette palette;
    palette.mode = mode;
    // Counted before the entries are moved from; hits appended later must start exactly at this
    // index.
    palette.base_count = entries.size();
    palette.entries = std::move(entries);
    // Recents point into the entries; an index beyond them would show no row.
    std::erase_if(recents, [&](std::size_t i) { return i >= palette.base_count; });
    palette.recents = std::move(recents);
    filter(palette, {});
    return palette;
}

void filter(CommandPalette& palette, std::string query)
{
    palette.sections.clear();
    palette.rows.clear();
    if (!palette.in_mode(PaletteMode::Tag::SearchNotebooks)) {
        if (query.empty() && !palette.recents.empty())
            list_recents(palette);
        else
            rank_entries(palette, query);
    }
    // A blank query, even one of spaces only, drops the hits. Otherwise the hits already held stay
    // listed after the fuzzy rows, whichever query found them, until merge_hits replaces them.
    if (unicode::chars::trim(query).empty()) {
        palette.entries.truncate(palette.base_count);
    } else if (palette.entries.size() > palette.base_count) {
        if (!palette.rows.empty())
            palette.sections.push_back({ palette.rows.size(), SectionKind::InContents });
        for (std::size_t i = palette.base_count; i < palette.entries.size(); ++i)
            palette.rows.push_back(i);
    }
    // merge_hits and refresh_entries pass in palette.query itself, moved out, so during the
    // rebuild above only the parameter holds the text.
    palette.query = std::move(query);
    palette.selected = 0;
    palette.first_visible = 0;
    palette.scroll_remainder = 0;
}

void keep_selection_in_view(CommandPalette& palette)
{
    // With the window starting at row 5, selecting row 15 moves its start to 6, and selecting row
    // 3 moves it to 3.
    if (palette.selected < palette.first_visible)
        palette.first_visible = palette.selected;
    else if (palette.selected >= palette.first_visible + VISIBLE_ROWS)
        palette.first_visible = palette.selected - (VISIBLE_ROWS - 1);
}

void refresh_entries(CommandPalette& palette, PaletteEntries fresh, std::vector<std::size_t> recents)
{
    // The hits are taken out by the old base_count, before it and the entries are replaced, then
    // put back behind the fresh entries so that they start at the new base_count.
    auto hits = palette.entries.take_own_from(palette.base_count);
    palette.base_count = fresh.size();
    palette.entries = std::move(fresh);
    // The remembered matches are indices into the old entries and would point at the wrong ones
    // now.
    palette.narrowing.reset();
    for (auto& hit : hits)
        palette.entries.push_back(std::move(hit));
    std::erase_if(recents, [&](std::size_t i) { return i >= palette.base_count; });
    palette.recents = std::move(recents);
    auto selected = palette.selected;
    auto first_visible = palette.first_visible;
    filter(palette, std::move(palette.query));
    restore_view(palette, selected, first_visible);
}

bool accepts_hits(CommandPalette const& palette, std::string_view searched)
{
    // The text must match exactly, so an answer to a query that has been changed since is turned
    // away.
    return palette.query == searched
        && (palette.in_mode(PaletteMode::Tag::Chooser) || palette.in_mode(PaletteMode::Tag::SearchNotebooks));
}

void merge_hits(CommandPalette& palette, std::vector<PaletteEntry> hits)
{
    auto selected = palette.selected;
    auto first_visible = palette.first_visible;
    palette.entries.truncate(palette.base_count);
    for (auto& hit : hits)
        palette.entries.push_back(std::move(hit));
    filter(palette, std::move(palette.query));
    restore_view(palette, selected, first_visible);
}

void select_previous(CommandPalette& palette)
{
    auto const count = palette.rows.size();
    // Row 0 wraps to the last row, and without rows the selection stays 0, which avoids computing
    // count - 1 on zero.
    if (palette.selected == 0 || palette.selected > count)
        palette.selected = count == 0 ? 0 : count - 1;
    else
        --palette.selected;
    keep_selection_in_view(palette);
}

void select_next(CommandPalette& palette)
{
    // Wraps from the last row to 0; without rows the comparison fails and gives 0 as well.
    palette.selected = palette.selected + 1 < palette.rows.size() ? palette.selected + 1 : 0;
    keep_selection_in_view(palette);
}

void scroll(CommandPalette& palette, WheelMovement movement)
{
    float const pixels = movement.in_lines ? movement.amount * PIXELS_PER_LINE : movement.amount;
    float const sum = pixels + palette.scroll_remainder;
    // Only whole rows move the window and the rest is carried to the next movement: 50 pixels with
    // 20 carried make 70, so 2 rows move and 10 pixels stay.
    float const whole = std::trunc(sum / PIXELS_PER_ROW);
    palette.scroll_remainder = sum - whole * PIXELS_PER_ROW;

    // A positive movement scrolls up, toward the first row.
    auto const top = static_cast<std::int64_t>(palette.first_visible) - static_cast<std::int64_t>(whole);
    auto const end = static_cast<std::int64_t>(last_start(palette));
    // The sum is signed for this clamp: scrolling up 3 rows from row 1 gives -2, which becomes 0
    // instead of wrapping round.
    palette.first_visible = static_cast<std::size_t>(std::clamp<std::int64_t>(top, 0, end));

    // Movement beyond an end is not stored up.
    if ((palette.first_visible == 0 && palette.scroll_remainder > 0)
        || (palette.first_visible == last_start(palette) && palette.scroll_remainder < 0))
        palette.scroll_remainder = 0;
}

PaletteEntry const* row_entry(CommandPalette const& palette, std::size_t row)
{
    if (row >= palette.rows.size())
        return nullptr;
    // The pointer leads into the palette's entries and must not be kept once they change or the
    // palette is closed.
    return &palette.entries[palette.rows[row]];
}

}
