/*
 * Reads a board out of a note's flat list of blocks: heading levels decide lanes and columns, and
 * the blocks under them are grouped into cards. rebuild compares a key of blocks, theme, date and
 * fonts, finds the levels and the archive, fills the lists through sections, then builds the
 * layout and fits selection, panel and scroll to it. Lanes, columns and cards hold block indexes,
 * which fit only the model they were built from, while ids are used to find things again later.
 * The other functions look up ids or turn blocks into text.
 */
#include "note/board/model.hpp"

#include "base/ascii.hpp"
#include "note/board/appeared.hpp"
#include "note/board/layout/build.hpp"
#include "note/board/layout/geometry.hpp"
#include "note/board/panel.hpp"
#include "note/doc/menus.hpp"
#include "note/markdown/inline.hpp"
#include "theme/theme.hpp"
#include "unicode/chars.hpp"

#include <algorithm>
#include <cmath>

namespace note::board {

using doc::Block;
using doc::DocModel;
using Tag = doc::BlockKind::Tag;

namespace {

// Shared by the whole program; while it holds a day, local_today does not ask the clock.
std::optional<dates::Date> g_fixed_today;

bool is_heading(Block const& block) { return block.kind.is(Tag::Heading); }

bool is_heading_of(Block const& block, std::uint8_t level) { return is_heading(block) && block.kind.level == level; }

// Blanks at the ends and the case of ASCII letters do not count, so " ARCHIVE " is an archive
// title too.
bool is_archive_title(std::string_view text)
{
    std::string_view const trimmed = unicode::chars::trim(text);
    return base::equal_ignoring_ascii_case(trimmed, "archive");
}

// The defaults serve a note without headings: no lanes, and columns at level 2, of which it has
// none, so its cards fall into one untitled column.
struct Levels {
    bool has_lanes { false };
    std::uint8_t lane_level { 0 };
    std::uint8_t column_level { 2 };
};

// L1 is the smallest heading level in the note and L2 the next one in use. Levels 1, 2, 2, 1, 2
// give lanes at 1 and columns at 2. Levels 1, 2, 1 give columns at 1 and no lanes, since the last
// section has no L2 heading; the heading of level 2 then becomes a card.
Levels find_levels(DocModel const& model)
{
    auto const& blocks = model.blocks;
    std::optional<std::uint8_t> l1;
    for (auto const& b : blocks) {
        if (is_heading(*b) && (!l1 || b->kind.level < *l1))
            l1 = b->kind.level;
    }
    if (!l1)
        return {};
    std::optional<std::uint8_t> l2;
    for (auto const& b : blocks) {
        if (is_heading(*b) && b->kind.level > *l1 && (!l2 || b->kind.level < *l2))
            l2 = b->kind.level;
    }
    // The answer whenever lanes are ruled out: the top level makes the columns.
    Levels levels { false, *l1, *l1 };
    if (!l2)
        return levels;
    // Every section opened by an L1 heading must hold an L2 heading.
    bool in_section = false;
    // Blocks before the first L1 heading belong to no section, so an L2 heading there does not
    // count for one.
    bool section_has_l2 = false;
    for (auto const& b : blocks) {
        if (is_heading_of(*b, *l1)) {
            if (in_section && !section_has_l2)
                return levels;
            in_section = true;
            section_has_l2 = false;
        } else if (in_section && is_heading_of(*b, *l2)) {
            section_has_l2 = true;
        }
    }
    // The last section is closed by the end of the note instead of a heading, so it is tested
    // here.
    if (in_section && !section_has_l2)
        return levels;
    return { true, *l1, *l2 };
}

// The first matching heading of the column level wins. Looking back from it over blank blocks, a
// top-level divider is taken as part of the archive; if another block comes first, the divider
// index stays 0 and has no meaning.
BoardArchive find_archive(DocModel const& model, std::uint8_t column_level)
{
    auto const& blocks = model.blocks;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        if (!is_heading_of(*blocks[i], column_level) || !is_archive_title(blocks[i]->text))
            continue;
        BoardArchive archive { ArchiveState::Heading, 0, i };
        std::size_t j = i;
        while (j > 0) {
            --j;
            if (is_blank(*blocks[j]))
                continue;
            if (blocks[j]->kind.is(Tag::Divider) && blocks[j]->depth == 0) {
                archive.state = ArchiveState::AfterDivider;
                archive.divider = j;
            }
            break;
        }
        return archive;
    }
    return {};
}

// The state is tested as well because the index is 0 without a divider and would match the note's
// first block.
bool is_archive_divider(Board const& board, std::size_t index)
{
    return board.archive.state == ArchiveState::AfterDivider && board.archive.divider == index;
}

// After the last non-blank block of [start, end), but not before `floor`.
std::size_t after_last_non_blank(DocModel const& model, std::size_t start, std::size_t end, std::size_t floor)
{
    // With start 2, end 7 and blanks at 5 and 6 this gives 5. If all were blank it would give 2,
    // which a floor of 3 raises, so that a heading at 2 stays inside the range.
    std::size_t e = end;
    while (e > start && is_blank(*model.blocks[e - 1]))
        --e;
    return std::max(e, floor);
}

// The ids that stay keep their order. Cards of an archive just hidden drop out too, as they are
// not in board.cards.
void trim_selection(Board& board)
{
    std::vector<std::uint64_t> kept;
    for (std::uint64_t id : board.selection) {
        if (card_index(board, id))
            kept.push_back(id);
    }
    board.selection = std::move(kept);
}

// A block counts by id and revision, so texts need not be compared. Neither the time in the
// surroundings nor show_archived is in the key: the first would differ on each call, and flipping
// the second does not by itself get past the comparison in rebuild.
LayoutKey key_of(DocModel const& model, Surroundings const& around)
{
    LayoutKey key;
    key.blocks.reserve(model.blocks.size());
    for (auto const& b : model.blocks)
        key.blocks.emplace_back(b->id, b->revision);
    key.theme = around.theme;
    key.year = static_cast<std::int16_t>(static_cast<int>(around.today.year()));
    key.month = static_cast<std::uint8_t>(static_cast<unsigned>(around.today.month()));
    key.day = static_cast<std::uint8_t>(static_cast<unsigned>(around.today.day()));
    key.font_version = around.font_version;
    return key;
}

}

dates::Date local_today()
{
    if (g_fixed_today)
        return *g_fixed_today;
    return doc::local_today();
}

void set_fixed_today(std::optional<dates::Date> day) { g_fixed_today = day; }

Surroundings Surroundings::current()
{
    return { theme::CURRENT, local_today(), layout::shaper().version(), std::chrono::steady_clock::now() };
}

// A nested block is not blank even when it is empty, so it stays in its card and does not end it.
bool is_blank(Block const& block)
{
    if (block.depth != 0)
        return false;
    if (block.kind.is(Tag::Paragraph) || block.kind.is(Tag::Quote))
        return unicode::chars::is_blank(block.text);
    // A quote of white space only is read as raw Markdown: its markers and blanks.
    if (!block.kind.is(Tag::Raw))
        return false;
    std::string rest = block.text;
    std::erase(rest, '>');
    return unicode::chars::is_blank(rest);
}

// Cuts the range into segments at the column headings; blocks before the first of them make an
// untitled column if they hold a card. All results are appended, and a lane or column stores the
// half-open index range of its children, so rebuild clears the lists first and calls this in note
// order.
void sections(Board& board, DocModel const& model, std::optional<std::size_t> lane_heading, std::size_t start, std::size_t end)
{
    auto const& blocks = model.blocks;
    // The index this lane will get: it is pushed last, after its columns have stored the number.
    std::size_t const lane_number = board.lanes.size();
    std::uint64_t const lane_id = lane_heading ? blocks[*lane_heading]->id : 0;
    std::size_t const first_column = board.columns.size();
    std::size_t const from = lane_heading ? *lane_heading + 1 : start;

    std::size_t segment = from;
    while (segment < end) {
        bool const headed = is_heading_of(*blocks[segment], board.column_level);
        std::size_t segment_end = segment + 1;
        while (segment_end < end && !is_heading_of(*blocks[segment_end], board.column_level))
            ++segment_end;
        std::size_t const next = segment_end;
        // A hidden archive is passed over whole, so lookups by id find neither its column nor its
        // cards, while its blocks stay in the note.
        bool const hidden_archive = headed && board.archive.state != ArchiveState::Missing
            && board.archive.heading == segment && !board.show_archived;
        if (!hidden_archive) {
            std::size_t const column_number = board.columns.size();
            std::size_t const first_card = board.cards.size();
            std::size_t i = headed ? segment + 1 : segment;
            while (i < segment_end) {
                Block const& b = *blocks[i];
                // These blocks stand between cards without being one: blanks, front matter at the
                // start of the note and the archive's divider.
                if (is_blank(b) || (i == 0 && doc::is_front_matter(model, 0)) || is_archive_divider(board, i)) {
                    ++i;
                    continue;
                }
                // A card takes the nested blocks after it. With depths 0, 1, 2, 0 at blocks 2 to
                // 5, the first card is [2, 5) and the next starts at 5. A heading ends the card
                // even when it is nested.
                std::size_t card_end = i + 1;
                while (card_end < segment_end && blocks[card_end]->depth != 0 && !is_heading(*blocks[card_end]))
                    ++card_end;
                board.cards.push_back({ i, card_end, b.id, column_number });
                i = card_end;
            }
            bool const has_cards = board.cards.size() > first_card;
            if (headed || has_cards) {
                BoardColumn column;
                column.has_heading = headed;
                column.heading = segment;
                // An untitled column has no heading to name it, so it borrows the lane's id, which
                // is 0 for a lane without a heading.
                column.id = headed ? blocks[segment]->id : lane_id;
                column.lane = lane_number;
                column.start = segment;
                column.end = has_cards ? after_last_non_blank(model, segment, segment_end, segment + 1) : segment_end;
                // Leaves the archive's divider out of the column before it, so that a block added
                // at the column's end stands above the divider. With the heading at 4, a card at
                // 5, a blank at 6, the divider at 7 and the archive heading at 9, the end goes
                // from 8 to 7 and then, past the blank, to 6.
                if (column.end > column.start + 1 && is_archive_divider(board, column.end - 1)) {
                    column.end -= 1;
                    while (column.end > column.start + 1 && is_blank(*blocks[column.end - 1]))
                        column.end -= 1;
                }
                column.first_card = first_card;
                column.end_card = board.cards.size();
                board.columns.push_back(column);
            }
        }
        segment = next;
    }

    bool const made_columns = board.columns.size() > first_column;
    // Without this, blanks or front matter before the first lane heading would show as an empty
    // lane.
    if (!lane_heading && !made_columns)
        return;
    BoardLane lane;
    lane.has_heading = lane_heading.has_value();
    lane.heading = lane_heading.value_or(0);
    lane.id = lane_id;
    lane.start = lane_heading.value_or(start);
    lane.end = after_last_non_blank(model, lane.start, end, lane_heading ? *lane_heading + 1 : start);
    lane.first_column = first_column;
    lane.end_column = board.columns.size();
    board.lanes.push_back(lane);
}

void rebuild(Board& board, DocModel const& model) { rebuild(board, model, Surroundings::current()); }

void rebuild(Board& board, DocModel const& model, Surroundings const& around)
{
    LayoutKey key = key_of(model, around);
    // Nothing below runs for an equal key, so a change of the viewport alone does not clamp the
    // scroll here.
    if (key == board.layout_key)
        return;
    board.layout_key = std::move(key);
    // Taken before the lists are cleared, as the old columns are compared with the new ones at the
    // end.
    ColumnKeys const before = titled_columns(board);

    Levels const levels = find_levels(model);
    board.has_lanes = levels.has_lanes;
    board.lane_level = levels.lane_level;
    board.column_level = levels.column_level;
    board.archive = find_archive(model, board.column_level);

    board.lanes.clear();
    board.columns.clear();
    board.cards.clear();
    auto const& blocks = model.blocks;
    if (board.has_lanes) {
        std::vector<std::size_t> lane_headings;
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            if (is_heading_of(*blocks[i], board.lane_level))
                lane_headings.push_back(i);
        }
        // has_lanes is set only when a lane heading was found, so the list has a front. What
        // stands before that heading becomes a lane without one, if it makes a column.
        sections(board, model, std::nullopt, 0, lane_headings.front());
        for (std::size_t k = 0; k < lane_headings.size(); ++k) {
            std::size_t const end = k + 1 < lane_headings.size() ? lane_headings[k + 1] : blocks.size();
            sections(board, model, lane_headings[k], lane_headings[k], end);
        }
    } else {
        sections(board, model, std::nullopt, 0, blocks.size());
    }
    // No lane came out, as in an empty note. The board still gets one, so that there is a place to
    // add a column.
    if (board.lanes.empty()) {
        // The lane's content ends after the note's last block that is not blank, so a
        // column added to it goes after the front matter, never before it (which would
        // end the board).
        BoardLane lane;
        lane.end = after_last_non_blank(model, 0, blocks.size(), doc::is_front_matter(model, 0) ? 1 : 0);
        board.lanes.push_back(lane);
    }

    // The order counts from here: the layout reads the new lists, the selection and the panel look
    // for their cards in them, and the scroll is limited by the new content size. A panel whose
    // card is gone is closed.
    layout::build(board.layout, model, board, around);
    trim_selection(board);
    if (board.card_panel && !refresh_card_panel(*board.card_panel, model, board.cards))
        board.card_panel.reset();
    board.scroll = clamp_scroll(board, board.scroll);
    // Whatever made a column appear (an added one, the archive shown, an undo, a
    // move), it is brought into view; a pane not yet given a size has none to show.
    auto const [width, height] = board.viewport;
    if (width > 0 && height > 0) {
        if (auto const column = appeared_column(before, titled_columns(board)))
            layout::scroll_to_column(board, *column);
    }
}

bool is_task(Block const& block) { return block.depth == 1 && block.kind.is(Tag::Todo); }

std::vector<std::size_t> detail_blocks(std::vector<doc::SharedBlock> const& blocks, std::size_t start, std::size_t end)
{
    std::vector<std::size_t> details;
    bool under_task = false;
    for (std::size_t i = start + 1; i < end; ++i) {
        Block const& b = *blocks[i];
        if (is_task(b)) {
            under_task = true;
            continue;
        }
        if (under_task && b.depth >= 2)
            continue;
        under_task = false;
        details.push_back(i);
    }
    return details;
}

// An empty prefix is not the same as none: a paragraph has a title but no marker, while none is
// how card_title tells the kinds it refuses.
std::optional<std::string> line_prefix(Block const& block)
{
    auto const& kind = block.kind;
    switch (kind.tag) {
    case Tag::Paragraph:
        return std::string();
    case Tag::Heading:
        return std::string(std::clamp<std::size_t>(kind.level, 1, 6), '#') + " ";
    case Tag::Bullet:
        return std::string(1, kind.marker) + " ";
    case Tag::Numbered:
        return std::to_string(kind.start) + kind.delimiter + " ";
    case Tag::Todo:
        return (kind.is_ordered() ? std::to_string(kind.start) + kind.delimiter : std::string(1, kind.marker))
            + (kind.checked ? " [x] " : " [ ] ");
    case Tag::Quote:
        return std::string("> ");
    case Tag::Code:
    case Tag::Divider:
    case Tag::Raw:
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<std::string> card_title(std::vector<doc::SharedBlock> const& blocks, std::uint64_t id)
{
    auto const it = std::find_if(blocks.begin(), blocks.end(), [&](auto const& b) { return b->id == id; });
    if (it == blocks.end() || !line_prefix(**it))
        return std::nullopt;
    std::string title = markdown::inline_::write_spans(**it, "");
    std::replace(title.begin(), title.end(), '\n', ' ');
    return title;
}

std::string heading_plain_text(Block const& block) { return block.text; }

// The result is an index into board.cards, not into the note's blocks, and holds until the next
// rebuild.
std::optional<std::size_t> card_index(Board const& board, std::uint64_t id)
{
    for (std::size_t i = 0; i < board.cards.size(); ++i) {
        if (board.cards[i].id == id)
            return i;
    }
    return std::nullopt;
}

std::optional<std::size_t> column_index(Board const& board, std::uint64_t id)
{
    for (std::size_t i = 0; i < board.columns.size(); ++i) {
        if (board.columns[i].id == id)
            return i;
    }
    return std::nullopt;
}

std::optional<std::size_t> lane_index(Board const& board, std::uint64_t id)
{
    for (std::size_t i = 0; i < board.lanes.size(); ++i) {
        if (board.lanes[i].id == id)
            return i;
    }
    return std::nullopt;
}

std::optional<std::size_t> block_index(DocModel const& model, std::uint64_t id)
{
    for (std::size_t i = 0; i < model.blocks.size(); ++i) {
        if (model.blocks[i]->id == id)
            return i;
    }
    return std::nullopt;
}

bool contains_id(std::vector<std::uint64_t> const& ids, std::uint64_t id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

std::pair<float, float> clamp_scroll(Board const& board, std::pair<float, float> scroll)
{
    auto const [cw, ch] = layout::content_size(board.layout);
    auto const axis = [](float content, float view, float offset) {
        // Left as it is, a NaN would slip through both comparisons below and scroll to the far
        // end.
        if (std::isnan(offset))
            offset = 0;
        // With content 500 and a view of 300, an offset of 250 becomes 200 and one of -10 becomes
        // 0. Content smaller than the view stays at 0.
        return std::min(std::max(content - view, 0.0f), std::max(offset, 0.0f));
    };
    return { axis(cw, board.viewport.first, scroll.first), axis(ch, board.viewport.second, scroll.second) };
}

}
