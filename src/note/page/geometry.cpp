/*
 * Turns caret moves into document positions and positions into places on the page. caret_move_unit
 * maps a key to a move, and move_carets applies that move to the main selection and the extra ones
 * through move_caret, then packs the results into a PageMessage. Steps by character or word work
 * on the text itself, while line and page moves read the laid-out lines in PageState and leave the
 * caret where it was when that layout is not current. Vertical moves share state.caret_column,
 * which remembers the x they aim for. Offsets are bytes and must fall on character boundaries.
 */
#include "note/page/geometry.hpp"

#include "kit/core/text_edit.hpp"
#include "note/doc/steps.hpp"
#include "note/page/lookup.hpp"
#include "note/page/table.hpp"
#include "unicode/bidi.hpp"
#include "unicode/properties.hpp"
#include "unicode/segment.hpp"
#include "unicode/utf8.hpp"

#include <algorithm>
#include <span>

namespace note::page {

namespace {

using doc::DocPos;
using doc::DocSelection;
using Named = kit::core::keyboard::Named;

std::string_view text_of(Page const& page, std::size_t block)
{
    return page.doc->blocks[block]->text;
}

DocPos end_of(Page const& page, std::size_t block)
{
    return { block, text_of(page, block).size() };
}

// decode_utf8 moves `at` on, which is why the loop has no step of its own. Empty text counts as
// white.
bool is_white(std::string_view text)
{
    for (std::size_t at = 0; at < text.size();) {
        if (!unicode::is_white_space(unicode::decode_utf8(text, at)))
            return false;
    }
    return true;
}

// `line` counts visual lines from the top of the block, across all its pieces.
struct LineTarget {
    std::size_t block;
    std::size_t line;
};

std::size_t line_count(LaidBlock const& laid)
{
    std::size_t lines = 0;
    for (TextPiece const& piece : laid.pieces)
        lines += piece.lines;
    return lines;
}

// Finds the offset nearest to x on a given visual line. `x` is in page coordinates, so place.x is
// taken off before the hit test. Without a layout or a shaped paragraph the caret goes to
// `fallback`, the position it came from.
DocPos at_column(Page const& page, PageState const& state, LineTarget target, float x, DocPos fallback)
{
    LaidBlock const* laid = state.laid(target.block);
    if (!laid)
        return fallback;
    std::size_t const total = line_count(*laid);
    if (total == 0)
        return { target.block, 0 };
    // The piece holding the line, and the line within it.
    std::size_t line = std::min(target.line, total - 1);
    std::size_t k = 0;
    while (k + 1 < laid->pieces.size() && line >= laid->pieces[k].lines)
        line -= laid->pieces[k++].lines;
    TextPiece const& piece = laid->pieces[k];
    if (!piece.paragraph)
        return fallback;
    auto const lines = piece.paragraph->lines();
    if (lines.empty())
        return { target.block, piece.start };
    text::VisualLine const& visual = lines[std::min(line, lines.size() - 1)];
    BlockPlace const& place = state.places[target.block];
    std::string_view const text = text_of(page, target.block);
    // Tests at half the line's height, so that the hit falls on this line and not on a neighbour
    // at a shared edge.
    std::uint64_t const offset = piece.start
        + offset_at_x(*piece.paragraph, piece.paragraph->text(), x - place.x, visual.top + visual.height * 0.5f);
    // The shaped text and the block's text are measured separately, so the sum is capped to the
    // block and moved back to a character boundary.
    return { target.block, unicode::floor_char_boundary(text, std::min<std::uint64_t>(offset, text.size())) };
}

}

bool is_vertical(CaretMove unit)
{
    return unit == CaretMove::LineUp || unit == CaretMove::LineDown || unit == CaretMove::PageUp || unit == CaretMove::PageDown;
}

namespace geometry {

// Asks the piece holding the offset, then adds that piece's top and the line counts of the pieces
// before it, so the answer is relative to the block. `laid` must have at least one piece.
std::optional<text::CaretPosition> caret_in(LaidBlock const& laid, std::uint64_t offset)
{
    std::size_t const k = laid.piece_at(offset);
    TextPiece const& piece = laid.pieces[k];
    if (!piece.paragraph)
        return std::nullopt;
    text::CaretPosition at = piece.paragraph->caret(static_cast<std::size_t>(offset - std::min<std::uint64_t>(offset, piece.start)));
    at.top += piece.top;
    for (std::size_t i = 0; i < k; ++i)
        at.visual_line += laid.pieces[i].lines;
    return at;
}

}

// Gives page coordinates, or nothing when the layout is out of date, the block has no layout or
// its piece is not shaped. An offset past the text counts as its end. The resting place goes along
// so that drawing can look up the block's motion offset by its id.
std::optional<CaretRect> caret_rect(Page const& page, PageState const& state, std::uint64_t block, std::uint64_t offset)
{
    if (block >= state.places.size() || !state.is_current(page.doc->blocks.size()))
        return std::nullopt;
    LaidBlock const* laid = state.laid(block);
    if (!laid)
        return std::nullopt;
    std::uint64_t const clamped = std::min<std::uint64_t>(offset, text_of(page, block).size());
    auto const at = geometry::caret_in(*laid, clamped);
    if (!at)
        return std::nullopt;
    BlockPlace const& place = state.places[block];
    return CaretRect { place.x + at->x, place.y + at->top, at->height, at->visual_line, place };
}

// `n` counts from zero: in "ab\ncd\ne", 2 gives 6, the start of "e". With fewer line feeds than
// `n` the answer is the text's length.
std::uint64_t line_start_offset(std::string_view text, std::size_t n)
{
    std::size_t at = 0;
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t const feed = text.find('\n', at);
        if (feed == std::string_view::npos)
            return text.size();
        at = feed + 1;
    }
    return at;
}

// The hit's index counts from its logical line, so that line's start is added. `text` must be the
// string the paragraph was shaped from, or the two do not fit together. A miss gives 0.
std::uint64_t offset_at_x(text::Paragraph const& paragraph, std::string_view text, float x, float y)
{
    auto const hit = paragraph.hit_test(x, y);
    if (!hit)
        return 0;
    std::size_t const offset = line_start_offset(text, hit->line) + hit->index;
    return unicode::floor_char_boundary(text, std::min(offset, text.size()));
}

std::optional<std::size_t> next_visible_block(Page const& page, std::size_t block)
{
    for (std::size_t i = block + 1; i < page.doc->blocks.size(); ++i) {
        if (!page.is_hidden(i))
            return i;
    }
    return std::nullopt;
}

std::optional<std::size_t> prev_visible_block(Page const& page, std::size_t block)
{
    // The test comes before the decrement, so the unsigned index stops at zero instead of
    // wrapping. The cap also allows a block past the end.
    for (std::size_t i = std::min(block, page.doc->blocks.size()); i-- > 0;) {
        if (!page.is_hidden(i))
            return i;
    }
    return std::nullopt;
}

// Needs at least one block, since count - 1 would wrap on an empty document. If the search finds
// no visible block, block 0 is used.
DocPos last_visible_end(Page const& page)
{
    std::size_t const count = page.doc->blocks.size();
    auto const last = page.is_hidden(count - 1) ? prev_visible_block(page, count - 1) : std::optional<std::size_t>(count - 1);
    return end_of(page, last.value_or(0));
}

namespace {

// The Markdown range of the text of the table cell on the caret's line, when block
// `a` is a table; the delimiter row holds no cell.
std::optional<std::pair<std::uint64_t, std::uint64_t>> table_cell_at(Page const& page, PageState const& state, LaidBlock const& laid,
    std::uint64_t a, std::uint64_t p)
{
    auto const& block = *page.doc->blocks[a];
    if (!block.kind.is(doc::BlockKind::Tag::Raw) || a >= state.places.size())
        return std::nullopt;
    // Shown as Markdown the block keeps no grid; one is built for the move.
    std::unique_ptr<PageTable> built;
    // `built` owns a grid made here and must outlive `table`. The result holds plain offsets, so
    // it stays valid after the grid is gone.
    PageTable const* table = laid.table.get();
    if (!table) {
        built = table::build(block.text, state.places[a].width, page.font, state.memo_theme);
        table = built.get();
    }
    auto const cell = table ? table::cell_content(*table, p) : std::nullopt;
    if (!cell)
        return std::nullopt;
    // Covers the caret and the whole cell, whichever comes first: a caret at 5 and a cell from 8
    // to 12 give the text from 5 to 12. A line feed in it means the cell is on another line, and
    // the caret must not jump there.
    std::string_view const between = std::string_view(block.text).substr(std::min(p, cell->first), std::max(p, cell->second) - std::min(p, cell->first));
    if (between.find('\n') != std::string_view::npos)
        return std::nullopt;
    return cell;
}

}

// `x` steers the line and page moves, and viewport_height just the page moves. Returning `from`
// means the caret stays put.
DocPos move_caret(Page const& page, PageState const& state, CaretMove unit, DocPos from, float x, float viewport_height)
{
    std::size_t const a = from.block;
    std::uint64_t const p = from.offset;
    std::string_view const t = text_of(page, a);
    std::uint64_t const n = t.size();

    switch (unit) {
    case CaretMove::GraphemeLeft:
    case CaretMove::GraphemeRight:
    case CaretMove::WordLeft:
    case CaretMove::WordRight: {
        bool const rightward = unit == CaretMove::GraphemeRight || unit == CaretMove::WordRight;
        bool const by_word = unit == CaretMove::WordLeft || unit == CaretMove::WordRight;
        unicode::CaretStep const later = by_word ? kit::core::text_edit::word_end_after : unicode::next_grapheme;
        unicode::CaretStep const earlier = by_word ? kit::core::text_edit::word_start_before : unicode::prev_grapheme;
        // Without a further step in this block, the caret enters the neighbouring visible block,
        // and arrow_entry picks the offset there. At either end of the document it stays.
        if (auto const to = unicode::arrow_step(t, p, rightward, later, earlier))
            return { a, *to };
        auto const beyond = rightward ? next_visible_block(page, a) : prev_visible_block(page, a);
        return beyond ? DocPos { *beyond, unicode::arrow_entry(text_of(page, *beyond), rightward) } : from;
    }
    case CaretMove::LineStart:
    case CaretMove::LineEnd: {
        if (!state.is_current(page.doc->blocks.size()))
            return from;
        LaidBlock const* laid = state.laid(a);
        if (!laid)
            return from;
        // In a table the line is the cell, whether the grid shows or, with the caret in
        // it, its Markdown: the caret never leaves the cell's text.
        if (auto const cell = table_cell_at(page, state, *laid, a, p))
            return { a, unit == CaretMove::LineStart ? cell->first : cell->second };
        TextPiece const& piece = laid->pieces[laid->piece_at(p)];
        if (!piece.paragraph)
            return from;
        text::CaretPosition const at = piece.paragraph->caret(static_cast<std::size_t>(p - std::min<std::uint64_t>(p, piece.start)));
        auto const lines = piece.paragraph->lines();
        // With no such line to measure by, the whole block stands in for the line.
        if (at.visual_line >= lines.size())
            return { a, unit == CaretMove::LineStart ? 0 : n };
        text::VisualLine const& line = lines[at.visual_line];
        // The line's start and end count from its logical line, so both the piece's start and that
        // line's start are added to get offsets in the block.
        std::uint64_t const base = piece.start + line_start_offset(piece.paragraph->text(), line.logical_line);
        if (unit == CaretMove::LineStart)
            return { a, std::min<std::uint64_t>(base + line.start, n) };
        std::uint64_t end = std::min<std::uint64_t>(base + line.end, n);
        std::uint64_t const start = std::min<std::uint64_t>(base + line.start, n);
        // A wrapped line ends at the space it wrapped at; the caret stops before it. At
        // the end of a paragraph's line every character, a typed space too, is before it.
        bool const wrapped = at.visual_line + 1 < lines.size() && lines[at.visual_line + 1].logical_line == line.logical_line;
        if (wrapped && end > start) {
            // When "hello world" wraps after the space, the first line runs from 0 to 6; the last
            // character, 5 to 6, is white, so the caret stops at 5. One character at most is
            // dropped.
            std::uint64_t const before = doc::prev_grapheme(t, end);
            if (before >= start && is_white(t.substr(before, end - before)))
                end = before;
        }
        return { a, end };
    }
    case CaretMove::LineUp:
    case CaretMove::LineDown: {
        if (!state.is_current(page.doc->blocks.size()))
            return from;
        LaidBlock const* laid = state.laid(a);
        if (!laid)
            return from;
        auto const at = geometry::caret_in(*laid, p);
        if (!at)
            return from;
        std::size_t const k = at->visual_line;
        std::size_t const m = line_count(*laid);
        if (unit == CaretMove::LineUp) {
            // Moves within the block until its first line, then to the last line of the visible
            // block above. With none above, the caret goes to the document's start, even from the
            // middle of the line.
            if (k > 0)
                return at_column(page, state, { a, k - 1 }, x, from);
            auto const prev = prev_visible_block(page, a);
            if (!prev)
                return {};
            LaidBlock const* above = state.laid(*prev);
            std::size_t const lines = above ? line_count(*above) : 1;
            return at_column(page, state, { *prev, lines == 0 ? 0 : lines - 1 }, x, from);
        }
        if (k + 1 < m)
            return at_column(page, state, { a, k + 1 }, x, from);
        auto const next = next_visible_block(page, a);
        // The counterpart of going up: from the last line of the last visible block the caret
        // jumps to the end of its text.
        if (!next)
            return last_visible_end(page);
        return at_column(page, state, { *next, 0 }, x, from);
    }
    case CaretMove::BlockStart: {
        // The first press goes to this block's start; pressed again there, it goes on to the start
        // of the visible block before, or stays when there is none.
        if (p > 0)
            return { a, 0 };
        auto const prev = prev_visible_block(page, a);
        return { prev.value_or(a), 0 };
    }
    case CaretMove::BlockEnd: {
        // Works the same way towards the end: first this block's end, then the end of the next
        // visible block.
        if (p < n)
            return { a, n };
        auto const next = next_visible_block(page, a);
        return next ? end_of(page, *next) : DocPos { a, n };
    }
    case CaretMove::DocumentStart:
        return {};
    case CaretMove::DocumentEnd:
        return last_visible_end(page);
    case CaretMove::PageUp:
    case CaretMove::PageDown: {
        auto const r = caret_rect(page, state, a, p);
        if (!r)
            return from;
        // Aims from the middle of the caret's line to a point one viewport height away and lets
        // position_at find what is there.
        float const middle = r->y + r->height * 0.5f;
        float const y = unit == CaretMove::PageUp ? middle - viewport_height : middle + viewport_height;
        return position_at(page, state, x, y);
    }
    }
    return from;
}

// Ctrl makes arrows, Home and End reach further but changes nothing for the page keys. No value
// means the key moves no caret.
std::optional<CaretMove> caret_move_unit(Named key, bool ctrl)
{
    switch (key) {
    case Named::ArrowLeft:
        return ctrl ? CaretMove::WordLeft : CaretMove::GraphemeLeft;
    case Named::ArrowRight:
        return ctrl ? CaretMove::WordRight : CaretMove::GraphemeRight;
    case Named::ArrowUp:
        return ctrl ? CaretMove::BlockStart : CaretMove::LineUp;
    case Named::ArrowDown:
        return ctrl ? CaretMove::BlockEnd : CaretMove::LineDown;
    case Named::Home:
        return ctrl ? CaretMove::DocumentStart : CaretMove::LineStart;
    case Named::End:
        return ctrl ? CaretMove::DocumentEnd : CaretMove::LineEnd;
    case Named::PageUp:
        return CaretMove::PageUp;
    case Named::PageDown:
        return CaretMove::PageDown;
    default:
        return std::nullopt;
    }
}

namespace {

// Decides which end of a selection a plain move departs from: these units leave from its start.
bool collapses_to_start(CaretMove unit)
{
    return unit == CaretMove::GraphemeLeft || unit == CaretMove::LineUp || unit == CaretMove::PageUp;
}

// An extending move always goes on from the caret, so that the anchor can stay where it is.
DocPos start_point(DocSelection const& s, CaretMove unit, bool extend)
{
    if (extend || s.is_empty())
        return s.caret;
    return collapses_to_start(unit) ? s.start() : s.end();
}

// A plain left or right arrow on a selected range just drops the selection at one end, without a
// step beyond it.
bool only_collapses(DocSelection const& s, CaretMove unit, bool extend)
{
    return !extend && !s.is_empty() && (unit == CaretMove::GraphemeLeft || unit == CaretMove::GraphemeRight);
}

}

PageMessage move_carets(Page const& page, PageState& state, CaretMove unit, bool extend, float viewport_height)
{
    // A position that cannot be measured counts as column 0.
    auto column_of = [&](DocPos at) {
        auto const r = caret_rect(page, state, at.block, at.offset);
        return r ? r->x : 0.0f;
    };
    auto move = [&](DocSelection const& s, float x) {
        DocPos const from = start_point(s, unit, extend);
        DocPos const to = only_collapses(s, unit, extend) ? from : move_caret(page, state, unit, from, x, viewport_height);
        return extend ? DocSelection { s.anchor, to } : DocSelection { to, to };
    };

    DocSelection const main { page.anchor, page.caret };
    DocPos const start = start_point(main, unit, extend);
    // The remembered x holds just while the selection is still the one the last vertical move
    // produced; a click or an edit that changes it makes the column be measured anew. A caret at x
    // 300 that passes a short line ending at 80 thus returns to 300 on the next long line.
    bool const remembered = state.caret_column.valid && state.caret_column.selection == main && is_vertical(unit);
    float const x = remembered ? state.caret_column.x : column_of(start);
    DocSelection const moved = move(main, x);
    // Stores the aimed-for x, not the one reached. After a move that is not vertical the entry is
    // marked invalid, so the next vertical one measures again.
    state.caret_column = { is_vertical(unit), moved, x };

    if (page.extra_selections.empty())
        return PageMessage::select(moved.anchor, moved.caret, PageMessage::Kind::SelectAndReveal);
    PageMessage message = PageMessage::select(moved.anchor, moved.caret, PageMessage::Kind::SelectWithExtras);
    // Extra carets measure their column on every move, since caret_column holds the main
    // selection's alone. Their results keep the order of page.extra_selections.
    for (DocSelection const& extra : page.extra_selections)
        message.extras.push_back(move(extra, column_of(start_point(extra, unit, extend))));
    return message;
}

}
