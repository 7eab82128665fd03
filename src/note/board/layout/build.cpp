/*
 * Turns a parsed board into positions and shaped text ready for drawing. Each build walks lanes,
 * columns and cards in board order, stacking cards by running offsets and giving each lane the
 * height of its tallest column. Shaped text lives in a cache inside the layout that carries over
 * between builds: entries used during a build are marked, and the rest are dropped at its end.
 * Cards that were in the previous layout but not in the new one become leaving cards at their old
 * rectangles. Title text and tag chips share one rule for where the trailing tokens begin, so they
 * must change together.
 */
#include "note/board/layout/build.hpp"

#include "dates/dates.hpp"
#include "note/board/layout/geometry.hpp"
#include "note/board/model.hpp"
#include "tags/tags.hpp"
#include "theme/theme.hpp"
#include "unicode/chars.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace note::board::layout {

using doc::Block;
using Tag = doc::BlockKind::Tag;

namespace {

// Tags that keep the derived cache keys apart from block ids and from each other.
constexpr std::uint64_t TASK_KEY = 0x7461736b726f7731;
constexpr std::uint64_t TOGGLE_KEY = 0x746f67676c65726f;
constexpr std::uint64_t CHIP_KEY = 0x636869706b657931;

// A collapsed card with fewer than 5 tasks shows them all; from 5 on it shows 3 and a toggle. With
// 4 tasks there are 4 rows and no toggle; with 5 there are 3 rows and "+2 more", so the toggle
// never stands in for a single task.
constexpr std::size_t SHORT_TASK_LIST = 5;
constexpr std::size_t SHORT_TASKS_SHOWN = 3;

// Folds one more value into a running hash. The result depends on order, so callers must feed the
// same values in the same sequence to get the same key again.
std::uint64_t mix(std::uint64_t h, std::uint64_t v)
{
    // splitmix64 over the running value: well mixed, and the values never leave the process.
    h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    h += 0x9e3779b97f4a7c15ULL;
    h = (h ^ (h >> 30)) * 0xbf58476d1ce4e5b9ULL;
    h = (h ^ (h >> 27)) * 0x94d049bb133111ebULL;
    return h ^ (h >> 31);
}

std::uint64_t hash2(std::uint64_t a, std::uint64_t b) { return mix(mix(0, a), b); }

// Day of the year counted from 1: 1 January gives 1, and 1 March of a leap year gives 31 + 29 + 1
// = 61. It repeats every year, so a key built from it needs the year as well.
int ordinal_day(dates::Date date)
{
    using namespace std::chrono;
    sys_days const first = year_month_day { date.year(), January, day(1) };
    return static_cast<int>((sys_days(date) - first).count()) + 1;
}

// Gives access to the layout's text cache and the shaper during one build. It holds references
// only, so both must outlive it.
class Measure {
public:
    Measure(BoardLayout& layout, TextShaper& shaper)
        : m_layout(layout)
        , m_shaper(shaper)
    {
    }

    // The key says which text is wanted, the hash what that text was made from. The text is shaped
    // again only when the entry is new or its hash differs, so whatever `make` reads that can
    // change between builds must be covered by the hash; otherwise the old text stays on screen.
    template<typename Make>
    TextRef cached(std::uint64_t key, std::uint64_t hash, Make const& make)
    {
        auto& entry = m_layout.text_cache[key];
        if (!entry.text || entry.hash != hash) {
            entry.text = make();
            entry.hash = hash;
        }
        // Set on hits as well as misses, since the sweep at the end of the build removes entries
        // without this mark.
        entry.used = true;
        return entry.text;
    }

    TextShaper& shaper() { return m_shaper; }

private:
    BoardLayout& m_layout;
    TextShaper& m_shaper;
};

TextStyle one_line(float size, std::uint16_t weight)
{
    TextStyle style;
    style.size = size;
    style.weight = weight;
    return style;
}

TextStyle wrapped(float size, std::uint16_t weight, float width)
{
    TextStyle style = one_line(size, weight);
    style.width = width;
    return style;
}

std::string trimmed_end(std::string_view text) { return std::string(unicode::chars::trim_end(text)); }

// Half-open ranges of offsets into the block's text, kept apart because dates are left out of the
// title while tags stay in it, muted.
struct Ranges {
    std::vector<std::pair<std::size_t, std::size_t>> dates;
    std::vector<std::pair<std::size_t, std::size_t>> tags;
};

// Testing the start alone is enough for the title's pieces: they are cut at every range edge
// first, so a piece lies wholly inside a range or wholly outside it.
bool starts_inside(std::vector<std::pair<std::size_t, std::size_t>> const& ranges, std::size_t at)
{
    return std::any_of(ranges.begin(), ranges.end(), [&](auto const& r) { return at >= r.first && at < r.second; });
}

// A value comes back on every path, which is what lets the caller dereference it unchecked.
// Yesterday is Overdue, 1 to 3 days ahead is Soon, 4 or more is Later; an invalid date on either
// side also counts as Later, because the day subtraction needs valid dates.
std::optional<DueStatus> due_status(dates::Date due, dates::Date today)
{
    using namespace std::chrono;
    if (!due.ok() || !today.ok())
        return DueStatus::Later;
    auto const days = (sys_days(due) - sys_days(today)).count();
    if (days < 0)
        return DueStatus::Overdue;
    if (days == 0)
        return DueStatus::Today;
    return days < 4 ? DueStatus::Soon : DueStatus::Later;
}

// The card's blocks are [start, end): `start` is the card's own block and the rest are nested
// under it. `column` indexes the layout's columns, not the board's.
struct CardInput {
    std::size_t start { 0 };
    std::size_t end { 0 };
    std::uint64_t id { 0 };
    std::size_t column { 0 };
};

// Stacks the parts downwards: title, details, task rows, toggle, chips. `y` is the bottom of what
// has been placed so far, measured from the top of the card's text, and each part that is present
// moves it on; the padding is added only in the final height.
CardLayout build_card(Measure& m, doc::DocModel const& model, Board const& board, CardInput const& in, std::uint64_t day_key,
    Surroundings const& around)
{
    auto const& blocks = model.blocks;
    Block const& block = *blocks[in.start];
    CardLayout card;
    card.id = in.id;
    card.column = in.column;

    // A card's own entry in the expanded set counts only while the board-wide switch is off.
    bool expanded = board.all_subtasks_expanded;
    if (!board.all_subtasks_expanded && !board.expanded.empty())
        expanded = board.expanded.contains(in.id);

    bool const is_todo = block.kind.is(Tag::Todo);
    card.checkbox = is_todo ? (block.kind.checked ? CardCheckbox::Checked : CardCheckbox::Unchecked) : CardCheckbox::None;
    float const w = CARD_TEXT_WIDTH - card.text_inset();

    // Covers the revision of every block in the card plus the day and theme, so an edit to any
    // nested block reshapes all of the card's texts, and a new day refreshes relative labels even
    // when no block changed.
    std::uint64_t card_hash = 0;
    for (std::size_t i = in.start; i < in.end; ++i)
        card_hash = mix(card_hash, blocks[i]->revision);
    card_hash = mix(card_hash, day_key);

    card.title = m.cached(in.id, card_hash, [&] { return card_parts(block, w, around.theme); });
    // An empty title still takes up one line.
    float y = std::max(card.title->height, TITLE_LINE);

    std::vector<Block const*> tasks;
    std::size_t done = 0;
    bool has_details = false;
    for (std::size_t i = in.start + 1; i < in.end; ++i) {
        if (is_task(*blocks[i])) {
            tasks.push_back(blocks[i].get());
            done += blocks[i]->kind.checked ? 1 : 0;
        }
    }
    std::optional<std::uint64_t> first_nested;
    has_details = !detail_blocks(blocks, in.start, in.end).empty();
    if (in.start + 1 < in.end)
        first_nested = blocks[in.start + 1]->id;
    if (has_details) {
        // Keyed by the first nested block's id, because the card's own id already holds the title
        // in the same cache.
        card.details = m.cached(*first_nested, card_hash, [&] { return card_text(blocks, in.start, in.end, w); });
        card.details_top = y + 6;
        y = card.details_top + card.details->height;
    }

    std::size_t const n = tasks.size();
    std::size_t const shown = (expanded || n < SHORT_TASK_LIST) ? n : SHORT_TASKS_SHOWN;
    for (std::size_t t = 0; t < shown; ++t) {
        Block const& task = *tasks[t];
        TaskRowLayout row;
        row.block = task.id;
        row.checked = task.kind.checked;
        row.text = m.cached(hash2(TASK_KEY, task.id), card_hash, [&] {
            return m.shaper().plain(dates::strip_date_tokens(unicode::chars::trim_end(task.text)), wrapped(13, 400, w - TASK_INDENT));
        });
        // A gap of 6 sets the list off from what is above it; rows within the list are 2 apart.
        row.top = y + (t == 0 ? 6 : 2);
        y = row.top + std::max(row.text->height, TASK_LINE);
        card.tasks.push_back(std::move(row));
    }

    // The toggle stays on an expanded card so that it can be collapsed again. With every card
    // expanded by the board-wide switch it is left out.
    if (n >= SHORT_TASK_LIST && !board.all_subtasks_expanded) {
        std::string const label = expanded ? std::string("Show less") : "+" + std::to_string(n - shown) + " more";
        // The expanded state goes into the hash because switching it changes the label without
        // changing any block's revision.
        card.toggle = m.cached(hash2(TOGGLE_KEY, in.id), hash2(card_hash, expanded ? 1 : 0),
            [&] { return m.shaper().plain(label, one_line(13, 500)); });
        card.toggle_top = y + 2;
        y = card.toggle_top + TASK_LINE;
    }

    struct ChipText {
        std::string text;
        ChipKind kind;
        std::uint8_t status;
    };
    // Gathered in display order: task progress, due dates, then tags. Two of five tasks done gives
    // "2/5" with status 0; five of five gives "5/5" with status 1.
    std::vector<ChipText> chips;
    if (n > 0)
        chips.push_back({ std::to_string(done) + "/" + std::to_string(n), ChipKind::Tasks, static_cast<std::uint8_t>(done == n ? 1 : 0) });
    std::string_view const text = block.text;
    // A checked card shows no due chips. Otherwise each due token in the text gets its own chip,
    // wherever it stands; date tokens of other kinds are passed over.
    if (card.checkbox != CardCheckbox::Checked) {
        for (std::size_t at = text.find('@'); at != std::string_view::npos; at = text.find('@', at + 1)) {
            auto const token = dates::date_token_at(text, at);
            if (!token || token->kind != dates::TokenKind::Due)
                continue;
            auto const status = due_status(token->date, around.today);
            chips.push_back({ dates::relative_day_label(token->date, around.today), ChipKind::Due, static_cast<std::uint8_t>(*status) });
        }
    }
    bool const plain_text_card = block.kind.is(Tag::Code) || block.kind.is(Tag::Raw);
    if (!plain_text_card) {
        auto const links = doc::untagged_ranges(block);
        // The scan starts where the visible title ends, so only tags cut from the title become
        // chips; a tag in the middle of the title is not shown twice.
        tags::TagScan scan { text, trim_trailing_tokens(text, links), links };
        while (auto const tag = tags::next_tag(scan))
            chips.push_back({ tags::shown_tag(tag->tag), ChipKind::Tag, 0 });
    }
    if (!chips.empty()) {
        float row_y = y + 6;
        float x = 0;
        for (std::size_t i = 0; i < chips.size(); ++i) {
            ChipLayout chip;
            chip.kind = chips[i].kind;
            chip.status = chips[i].status;
            // The key uses the chip's position, not its text, so a chip whose label changes
            // replaces its own entry. The text hangs on the card's revisions and the day, both
            // already in the hash.
            chip.text = m.cached(hash2(in.id, i) ^ CHIP_KEY, hash2(card_hash, i), [&] { return m.shaper().plain(chips[i].text, one_line(11.5f, 500)); });
            chip.width = std::ceil(chip.text->width + CHIP_PAD + (chip.kind == ChipKind::Tasks ? TASK_CHIP_ICON : 0));
            // Wraps to a new row when the chip would pass the text width. The `x > 0` test keeps a
            // chip wider than the whole row on the row it starts, instead of leaving an empty row
            // above it.
            if (x > 0 && x + chip.width > w) {
                row_y += CHIP_PITCH;
                x = 0;
            }
            chip.x = x;
            chip.y = row_y;
            x += chip.width + CHIP_GAP;
            card.chips.push_back(std::move(chip));
        }
        y = row_y + CHIP_HEIGHT;
    }

    card.height = std::ceil(y + 2 * CARD_PAD_Y);
    card.title_editable = line_prefix(block).has_value();
    return card;
}

}

// Shapes the title as styled runs: trailing tags and dates are cut off, dates elsewhere are
// dropped, and tags elsewhere are muted. Code and raw blocks skip the trailing cut.
TextRef card_parts(Block const& block, float width, std::uint8_t theme_id)
{
    std::string_view const text = block.text;
    bool const whole = block.kind.is(Tag::Code) || block.kind.is(Tag::Raw);
    auto const links = doc::untagged_ranges(block);
    std::size_t const visible = whole ? text.size() : trim_trailing_tokens(text, links);
    std::string_view const shown = text.substr(0, visible);

    Ranges ranges;
    for (std::size_t at = shown.find('@'); at != std::string_view::npos; at = shown.find('@', at + 1)) {
        if (auto const token = dates::date_token_at(shown, at))
            ranges.dates.emplace_back(token->start, token->end);
    }
    tags::TagScan scan { shown, 0, links };
    while (auto const tag = tags::next_tag(scan))
        ranges.tags.emplace_back(tag->start, tag->end);

    // Every edge of a date or tag becomes a place to split a span. The list must be sorted, since
    // the loop below takes the first cut that falls inside the piece.
    std::vector<std::size_t> cuts;
    for (auto const& r : ranges.dates) {
        cuts.push_back(r.first);
        cuts.push_back(r.second);
    }
    for (auto const& r : ranges.tags) {
        cuts.push_back(r.first);
        cuts.push_back(r.second);
    }
    std::sort(cuts.begin(), cuts.end());

    auto const& palette = theme::palette(theme_id < theme::COUNT ? theme_id : 0);
    std::uint16_t const base_weight = block.kind.is(Tag::Heading) ? 600 : 500;
    std::vector<StyledPiece> pieces;
    std::size_t at = 0;
    for (auto const& span : block.spans) {
        std::size_t const span_end = std::min<std::size_t>(at + span.len, visible);
        std::size_t piece_start = at;
        // Splits one span at the cuts. For a span over 0 to 20 with a date at 4 to 10, the pieces
        // are 0–4, 4–10 and 10–20; the middle one starts inside the date and is dropped.
        // `piece_start` moves on even for a dropped piece, which keeps the loop going forward.
        while (piece_start < span_end) {
            std::size_t piece_end = span_end;
            for (std::size_t cut : cuts) {
                if (cut > piece_start && cut < piece_end) {
                    piece_end = cut;
                    break;
                }
            }
            if (!starts_inside(ranges.dates, piece_start)) {
                StyledPiece piece;
                piece.text = std::string(text.substr(piece_start, piece_end - piece_start));
                if (span.style.code || span.style.raw) {
                    piece.family = Family::Monospace;
                    piece.weight = 400;
                    piece.size = 14.0f * 0.88f;
                } else {
                    piece.weight = span.style.bold ? 600 : base_weight;
                    piece.italic = span.style.italic;
                }
                // Muted wins over the link colour, so a struck-out link looks struck out rather
                // than active.
                if (span.style.strikethrough || starts_inside(ranges.tags, piece_start))
                    piece.color = palette[theme::ColorRole::Muted];
                else if (span.style.link)
                    piece.color = palette[theme::ColorRole::Accent];
                pieces.push_back(std::move(piece));
            }
            piece_start = piece_end;
        }
        at += span.len;
        if (at >= visible)
            break;
    }
    // Dropping a date can leave a space at the end of the last piece. Only that piece is trimmed,
    // as spaces between pieces separate words.
    if (!pieces.empty())
        pieces.back().text = trimmed_end(pieces.back().text);
    // A title with nothing left to show still hands the shaper one empty piece, carrying the base
    // weight.
    if (pieces.empty()) {
        StyledPiece empty;
        empty.weight = base_weight;
        pieces.push_back(std::move(empty));
    }
    return shaper().rich(pieces, wrapped(14, base_weight, width));
}

// Joins the detail blocks into one plain text, a line per block, with list markers written as
// characters. Nesting beyond the first level adds three spaces per level, so depth 3 gets 6.
// Inline styles are not carried over.
TextRef card_text(std::vector<doc::SharedBlock> const& blocks, std::size_t start, std::size_t end, float width)
{
    std::string text;
    bool first = true;
    for (std::size_t i : detail_blocks(blocks, start, end)) {
        Block const& b = *blocks[i];
        // Tracked by a flag rather than by testing for empty text, so a blank first block still
        // keeps its line.
        if (!first)
            text += '\n';
        first = false;
        if (b.depth > 1)
            text.append(3 * (b.depth - 1), ' ');
        if (b.kind.is(Tag::Bullet) || b.kind.is(Tag::Numbered))
            text += "• ";
        else if (b.kind.is(Tag::Todo))
            text += b.kind.checked ? "☑ " : "☐ ";
        text += dates::strip_date_tokens(unicode::chars::trim_end(b.text));
    }
    return shaper().plain(text, wrapped(12.5f, 400, width));
}

// Gives the length of the text left once tags and date tokens at its end are removed. They may be
// mixed, so each round strips either tags or one date and then looks again: for a title followed
// by tag, date, tag, the last tag goes first, then the date, then the first tag. `end` shrinks
// each round until nothing matches, which ends the loop.
std::size_t trim_trailing_tokens(std::string_view text, tags::LinkRanges links)
{
    std::size_t end = unicode::chars::trim_end(text).size();
    while (true) {
        std::string_view const head = text.substr(0, end);
        std::size_t const stripped = tags::strip_trailing_tags(head, links).size();
        if (stripped < end) {
            end = stripped;
            continue;
        }
        bool cut = false;
        for (std::size_t at = head.find('@'); at != std::string_view::npos; at = head.find('@', at + 1)) {
            auto const token = dates::date_token_at(head, at);
            if (token && token->end == end) {
                end = unicode::chars::trim_end(head.substr(0, token->start)).size();
                cut = true;
                break;
            }
        }
        if (!cut)
            return end;
    }
}

// Decides whether a card counts towards its column's number: an empty card with nothing nested
// does not, but blank text with nested blocks does.
bool is_named(doc::DocModel const& model, BoardCard const& card)
{
    return card.end > card.start + 1 || !unicode::chars::trim(model.blocks[card.start]->text).empty();
}

void build(BoardLayout& layout, doc::DocModel const& model, Board const& board, Surroundings const& around)
{
    TextShaper& text_shaper = shaper();
    std::uint32_t const version = text_shaper.version();
    // Text shaped under another font version has the wrong measurements, so the cache and the
    // three fixed labels, which live outside it, are all discarded.
    if (layout.font_version != version) {
        layout.font_version = version;
        layout.text_cache.clear();
        layout.add_card_text.reset();
        layout.add_column_text.reset();
        layout.checklist_icon_text.reset();
    }

    struct Old {
        Rect rect;
        std::optional<ColumnColor> colour;
    };
    // Rectangles and colours of the old cards are read before anything is cleared, because both
    // depend on the old columns. The entries run parallel to `previous`, index for index.
    std::vector<Old> old;
    old.reserve(layout.cards.size());
    for (std::size_t i = 0; i < layout.cards.size(); ++i)
        old.push_back({ card_rect(layout, i), layout.columns[layout.cards[i].column].colour });
    std::vector<CardLayout> previous = std::move(layout.cards);
    layout.cards.clear();
    layout.lanes.clear();
    layout.columns.clear();
    // Clears the marks from the last build; what is still unmarked after the cards are laid out is
    // swept away.
    for (auto& [key, entry] : layout.text_cache)
        entry.used = false;
    if (!layout.add_card_text)
        layout.add_card_text = text_shaper.plain("+  Add a card", one_line(14, 400));
    if (!layout.add_column_text)
        layout.add_column_text = text_shaper.plain("+  Add a column", one_line(14, 500));
    if (!layout.checklist_icon_text)
        layout.checklist_icon_text = text_shaper.checklist_icon();

    // The year is part of the key, so a text laid out on this day a year ago is never reused.
    std::uint64_t const day_key = mix(mix(mix(0, around.theme), static_cast<std::uint64_t>(static_cast<int>(around.today.year()))),
        static_cast<std::uint64_t>(ordinal_day(around.today)));

    std::vector<front_matter::ColorEntry> colours;
    if (doc::is_front_matter(model, 0)) {
        if (auto const header = front_matter::split(model.blocks.front()->text))
            colours = front_matter::colors(*header);
    }

    Measure m(layout, text_shaper);
    auto const& blocks = model.blocks;
    float top = MARGIN;
    for (BoardLane const& lane : board.lanes) {
        LaneLayout out;
        out.id = lane.id;
        out.top = top;
        if (lane.has_heading) {
            Block const& heading = *blocks[lane.heading];
            out.title = m.cached(heading.id, mix(0, heading.revision), [&] { return text_shaper.plain(heading.text, one_line(20, 600)); });
        }
        out.band = out.title ? LANE_BAND : 0;
        float tallest = MIN_COLUMN_AREA;
        out.first_column = layout.columns.size();
        for (std::size_t c = lane.first_column; c < lane.end_column; ++c) {
            BoardColumn const& column = board.columns[c];
            ColumnLayout col;
            col.id = column.id;
            // The lane is appended only after its columns, so the current size is the index it
            // will get. The cards use the number of columns in the same way.
            col.lane = layout.lanes.size();
            col.index_in_lane = c - lane.first_column;
            col.titled = column.has_heading;
            if (col.titled) {
                Block const& heading = *blocks[column.heading];
                col.title = m.cached(heading.id, mix(0, heading.revision), [&] { return text_shaper.plain(heading.text, one_line(14, 600)); });
                col.colour = column_color(colours, heading.kind.level, heading.text);
            }
            col.first_card = layout.cards.size();
            float y = 0;
            std::size_t named = 0;
            for (std::size_t k = column.first_card; k < column.end_card; ++k) {
                BoardCard const& card = board.cards[k];
                named += is_named(model, card);
                // Called for unnamed cards too: they take up space in the column and are only left
                // out of its count.
                CardLayout laid = build_card(m, model, board, { card.start, card.end, card.id, layout.columns.size() }, day_key, around);
                laid.offset = y;
                y += laid.height + CARD_GAP;
                layout.cards.push_back(std::move(laid));
            }
            col.end_card = layout.cards.size();
            // The text depends on the number alone, so the hash is constant and columns with equal
            // counts share one entry. Inverting the bits moves small counts to the top of the
            // 64-bit range: 3 becomes 0xFFFFFFFFFFFFFFFC.
            if (col.titled && named > 0)
                col.count_text = m.cached(~static_cast<std::uint64_t>(named), 0, [&] { return text_shaper.plain(std::to_string(named), one_line(11, 600)); });
            float const height = y + (col.titled ? HEADER_TITLED : HEADER_UNTITLED) + ADD_CARD_HEIGHT + ADD_CARD_PAD;
            // All columns of a lane share the tallest one's height, never less than
            // MIN_COLUMN_AREA, so a lane without cards keeps some room.
            tallest = std::max(tallest, height);
            layout.columns.push_back(std::move(col));
        }
        out.end_column = layout.columns.size();
        if (board.has_lanes && lane.has_heading) {
            Block const& heading = *blocks[lane.heading];
            out.colour = column_color(colours, heading.kind.level, heading.text);
        }
        out.height = tallest + out.band;
        top = top + out.height + LANE_GAP;
        layout.lanes.push_back(std::move(out));
    }

    // Must come after all the layout above; run earlier, it would drop texts that had not yet been
    // asked for in this build.
    std::erase_if(layout.text_cache, [](auto const& item) { return !item.second.used; });

    // Expired cards go before new ones are added, and the new ones are stamped with the current
    // time, so each stays for LEAVING_TIME.
    std::erase_if(layout.leaving, [&](LeavingCard const& card) { return around.now - card.left >= LEAVING_TIME; });
    if (!previous.empty()) {
        // Compared by id, so a card that only moved to another column or position is not treated
        // as leaving.
        std::unordered_set<std::uint64_t> ids;
        for (auto const& card : layout.cards)
            ids.insert(card.id);
        for (std::size_t i = 0; i < previous.size(); ++i) {
            if (!ids.contains(previous[i].id))
                layout.leaving.push_back({ std::move(previous[i]), old[i].rect, old[i].colour, around.now });
        }
    }
}

}
