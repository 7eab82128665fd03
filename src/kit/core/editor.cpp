/*
 * Keeps an editor's text as a list of lines with a caret and an optional selection anchor, and
 * applies edits, moves and selections to them. `perform` hands an action to the shared `Data`,
 * where edits come down to `erase`, `insert` or a change of leading space, and the line cache is
 * told afterwards which lines were replaced. Moves go through `arrow`, while deletions find their
 * other end with `step`. Copies of a `Content` point at one `Data`, so an edit, a caret move or a
 * new cache in one shows in the others.
 */
#include "kit/core/editor.hpp"

#include "kit/core/text_edit.hpp"
#include "unicode/bidi.hpp"
#include "unicode/properties.hpp"
#include "unicode/segment.hpp"
#include "unicode/utf8.hpp"

#include <algorithm>

namespace kit::core::editor {

namespace {

constexpr std::size_t INDENT = 4;
// Without a layout, a page is this many lines.
constexpr std::size_t PAGE_LINES = 20;

// There is at least one piece whatever the text: "" gives one empty line, and "a\n" gives "a" and
// "". A "\r" before the break stays in its piece.
std::vector<std::string> split_lines(std::string_view text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        std::size_t const end = text.find('\n', start);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(start));
            return lines;
        }
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
}

std::size_t leading_spaces(std::string_view line)
{
    std::size_t n = 0;
    while (n < line.size() && line[n] == ' ')
        ++n;
    return n;
}

}

// `lines` never becomes empty, so `lines.size() - 1` cannot wrap. An anchor equal to the cursor is
// dropped, so testing `anchor` alone tells whether text is selected. Code that changes `lines`
// must also call `changed`, or the cache keeps a layout of the old text.
struct Content::Data {
    std::vector<std::string> lines { std::string() };
    Position cursor {};
    // The selection's other end; none when the selection is empty.
    std::optional<Position> anchor {};
    // Kept over a run of vertical moves: an x in the layout, or graphemes without one.
    std::optional<float> goal_x {};
    std::optional<std::size_t> goal_graphemes {};
    std::shared_ptr<LineCache> cache {};

    // Called once `lines` holds the new text. `removed` counts lines as they were before and
    // `added` as they are now, so a line rewritten in place is reported as (line, 1, 1).
    void changed(std::size_t first, std::size_t removed, std::size_t added)
    {
        if (cache)
            cache->lines_changed(first, removed, added);
    }

    // Where a line's text ends: a line break kept as "\r\n" leaves its "\r" behind the
    // end, so the caret never stands between the two.
    std::size_t line_end(std::size_t line) const
    {
        std::string const& l = lines[line];
        return l.ends_with('\r') ? l.size() - 1 : l.size();
    }
    Position clamp(Position p) const
    {
        // The line goes first because the column's limit depends on it. A position below the text
        // keeps its column where it can: with three lines, {9, 1} becomes {2, 1} if the last line
        // is long enough.
        p.line = std::min(p.line, lines.size() - 1);
        p.column = unicode::floor_char_boundary(lines[p.line], std::min(p.column, line_end(p.line)));
        return p;
    }
    Position end_of(std::size_t line) const { return { line, line_end(line) }; }
    std::string_view text_of(std::size_t line) const { return std::string_view(lines[line]).substr(0, line_end(line)); }
    Position last() const { return end_of(lines.size() - 1); }

    void set_selection(std::optional<Position> other, Position at)
    {
        cursor = at;
        anchor = other && *other != at ? other : std::nullopt;
    }
    // Positions compare by line, then column, so the smaller one is the selection's start
    // whichever way it was made.
    Position start() const { return anchor ? std::min(*anchor, cursor) : cursor; }
    Position end() const { return anchor ? std::max(*anchor, cursor) : cursor; }

    void erase(Position from, Position to)
    {
        if (from.line == to.line) {
            lines[from.line].erase(from.column, to.column - from.column);
            changed(from.line, 1, 1);
        } else {
            // The tail of the last line has to be joined on before the next statement removes that
            // line.
            lines[from.line] = lines[from.line].substr(0, from.column) + lines[to.line].substr(to.column);
            lines.erase(lines.begin() + std::ptrdiff_t(from.line + 1), lines.begin() + std::ptrdiff_t(to.line + 1));
            changed(from.line, to.line - from.line + 1, 1);
        }
        cursor = from;
        anchor.reset();
    }

    // Replaces the selection, if there is one, and leaves the caret behind the new text. Replacing
    // reports two changes to the cache, one from `erase` and one for the insertion. "a\nb" put at
    // column 2 of "wxyz" gives "wxa" and "byz", with the caret at column 1 of the second line.
    void insert(std::string_view typed)
    {
        std::string const text = unicode::as_pasted(typed);
        if (anchor)
            erase(start(), end());
        std::vector<std::string> pieces = split_lines(text);
        // Taken only after `erase`, which can move the caret to another line and remove elements
        // from the vector.
        std::string& line = lines[cursor.line];
        if (pieces.size() == 1) {
            line.insert(cursor.column, pieces[0]);
            cursor.column += pieces[0].size();
            changed(cursor.line, 1, 1);
            return;
        }
        // Copied out before the line is cut, as it must end up behind the last piece.
        std::string const rest = line.substr(cursor.column);
        line = line.substr(0, cursor.column) + pieces.front();
        // Measured before `rest` is appended, so the caret lands between the inserted text and the
        // old remainder.
        std::size_t const last_column = pieces.back().size();
        pieces.back() += rest;
        // This may reallocate the vector, so `line` must not be used from here on. The moved
        // pieces are left unspecified, but `pieces.size()` still holds for the two uses below.
        lines.insert(lines.begin() + std::ptrdiff_t(cursor.line + 1), std::make_move_iterator(pieces.begin() + 1), std::make_move_iterator(pieces.end()));
        changed(cursor.line, 1, pieces.size());
        cursor = { cursor.line + pieces.size() - 1, last_column };
    }

    // Moves in the order of the text, not of the screen. `backspace` and `remove_forward` use the
    // result as the far end of what they erase, so it must lie on the matching side of `from`.
    Position step(Motion motion, Position from)
    {
        std::string_view const line = text_of(from.line);
        switch (motion) {
        case Motion::Left:
            if (from.column > 0)
                return { from.line, unicode::prev_grapheme(line, from.column) };
            // Stepping back over a line break lands before a "\r", so Backspace at a line's start
            // removes "\r\n" as a whole.
            return from.line > 0 ? end_of(from.line - 1) : from;
        case Motion::Right:
            if (from.column < line.size())
                return { from.line, unicode::next_grapheme(line, from.column) };
            return from.line + 1 < lines.size() ? Position { from.line + 1, 0 } : from;
        case Motion::WordLeft:
            // At a line's edge a word move crosses just the break, so deleting a word there joins
            // two lines and takes no letters.
            if (from.column == 0)
                return step(Motion::Left, from);
            return { from.line, text_edit::word_start_before(line, from.column) };
        case Motion::WordRight:
            if (from.column == line.size())
                return step(Motion::Right, from);
            return { from.line, text_edit::word_end_after(line, from.column) };
        case Motion::Home:
            return { from.line, 0 };
        case Motion::End:
            return end_of(from.line);
        case Motion::DocumentStart:
            return {};
        case Motion::DocumentEnd:
            return last();
        case Motion::Up:
        case Motion::Down:
        case Motion::PageUp:
        case Motion::PageDown:
            return vertical(motion, from);
        }
        return from;
    }

    // Where Left and Right, by letter or by word, take the caret: the way they point on
    // the screen inside a line, on to the line before or after at its edge (Backspace and
    // Delete stay logical).
    Position arrow(Motion motion, Position from)
    {
        bool const by_word = motion == Motion::WordLeft || motion == Motion::WordRight;
        // Home, End, vertical and document moves have no left or right to resolve, so the logical
        // step serves them.
        if (motion != Motion::Left && motion != Motion::Right && !by_word)
            return step(motion, from);
        bool const rightward = motion == Motion::Right || motion == Motion::WordRight;
        std::string_view const line = text_of(from.line);
        // The forward and backward boundary functions are both passed whichever arrow was pressed,
        // because in right-to-left text a rightward move on the screen can be a backward one in
        // the text.
        auto const to = unicode::arrow_step(line, from.column, rightward, by_word ? text_edit::word_end_after : unicode::next_grapheme,
            by_word ? text_edit::word_start_before : unicode::prev_grapheme);
        if (to)
            return { from.line, *to };
        // No step was left inside the line and there is no line beyond it, so the caret stays.
        if (rightward ? from.line + 1 == lines.size() : from.line == 0)
            return from;
        std::size_t const beyond = rightward ? from.line + 1 : from.line - 1;
        // Where the caret enters depends on the next line's own direction, so neither column 0 nor
        // the line's end can be assumed.
        return { beyond, unicode::arrow_entry(text_of(beyond), rightward) };
    }

    // The cache answers first, as it knows wrapped lines. If it gives none, the move counts whole
    // lines and aims for the grapheme count at which the run of moves began.
    Position vertical(Motion motion, Position from)
    {
        if (cache)
            if (auto const to = cache->vertical(motion, from, goal_x, lines))
                return clamp(*to);
        // Without a layout: logical lines, at the same count of graphemes.
        if (!goal_graphemes)
            goal_graphemes = unicode::grapheme_count(std::string_view(lines[from.line]).substr(0, from.column));
        // The goal is kept while shorter lines are crossed: from 10 graphemes in, a line of 3 puts
        // the caret at its end, and the next long line puts it back at 10.
        std::size_t const count = motion == Motion::Up || motion == Motion::Down ? 1 : PAGE_LINES;
        bool const up = motion == Motion::Up || motion == Motion::PageUp;
        // Up on the first line goes to the start of the text, and Down on the last line to its
        // end, for pages as well.
        if (up && from.line == 0)
            return {};
        if (!up && from.line + 1 == lines.size())
            return last();
        std::size_t const line = up ? from.line - std::min(from.line, count) : std::min(lines.size() - 1, from.line + count);
        auto const bounds = unicode::grapheme_boundaries(lines[line]);
        // The boundaries come from the raw line, so `clamp` is needed to bring the caret back in
        // front of a trailing "\r".
        return clamp({ line, bounds[std::min(*goal_graphemes, bounds.size() - 1)] });
    }

    // The lines an indent or unindent touches: the selection's, less a last line the
    // selection only reaches the start of.
    std::pair<std::size_t, std::size_t> touched_lines() const
    {
        Position const a = start();
        Position const b = end();
        std::size_t last_line = b.line;
        if (b.line > a.line && b.column == 0)
            --last_line;
        return { a.line, last_line };
    }

    void shift_columns(std::size_t line, long delta)
    {
        // A position at a line's start stays there, so an indented selection keeps
        // the new indentation inside it.
        auto const shift = [&](Position& p) {
            // Signed arithmetic with a floor at 0: unindenting by 4 takes column 2 to 0, where an
            // unsigned sum would wrap.
            if (p.line == line && p.column > 0)
                p.column = std::size_t(std::max(0L, long(p.column) + delta));
        };
        shift(cursor);
        if (anchor)
            shift(*anchor);
    }

    void indent()
    {
        auto const [first, last_line] = touched_lines();
        // Within one line the spaces go through `insert`, which replaces selected text. Only a
        // selection over several lines shifts whole lines.
        if (!anchor || first == last_line) {
            // At the caret: spaces up to the next stop of four columns.
            std::size_t const before = unicode::grapheme_count(std::string_view(lines[cursor.line]).substr(0, start().column));
            // Between 1 and 4 spaces: after 6 graphemes it adds 2, and after 4 it adds a full 4.
            insert(std::string(INDENT - before % INDENT, ' '));
            return;
        }
        for (std::size_t l = first; l <= last_line; ++l) {
            lines[l].insert(0, INDENT, ' ');
            shift_columns(l, long(INDENT));
        }
        changed(first, last_line - first + 1, last_line - first + 1);
    }

    void unindent()
    {
        auto const [first, last_line] = touched_lines();
        bool any = false;
        for (std::size_t l = first; l <= last_line; ++l) {
            // Takes one leading tab or up to four spaces, never both. A line with neither is
            // passed over.
            std::size_t const n = lines[l].starts_with('\t') ? 1 : std::min(INDENT, leading_spaces(lines[l]));
            if (n == 0)
                continue;
            lines[l].erase(0, n);
            shift_columns(l, -long(n));
            any = true;
        }
        if (any)
            changed(first, last_line - first + 1, last_line - first + 1);
        // Both ends of a selection inside removed indentation fall to column 0, so the anchor goes
        // through `set_selection` again, which drops it if they now meet.
        cursor = clamp(cursor);
        if (anchor)
            set_selection(clamp(*anchor), cursor);
    }

    // By a character, or by a word (`Motion::WordLeft`).
    void backspace(Motion over)
    {
        if (anchor)
            return erase(start(), end());
        // At the start of the text nothing is erased, and the cache is not told of a change that
        // did not happen.
        if (cursor != Position {})
            erase(step(over, cursor), cursor);
    }

    // By a character, or by a word (`Motion::WordRight`).
    void remove_forward(Motion over)
    {
        if (anchor)
            return erase(start(), end());
        if (cursor != last())
            erase(cursor, step(over, cursor));
    }
};

Content::Content()
    : m_data(std::make_shared<Data>())
{
}

Content::Content(std::string_view text)
    : Content()
{
    // No change is reported, as a new `Data` has no cache yet.
    m_data->lines = split_lines(text);
}

std::string Content::text() const
{
    // One "\n" between each pair of lines: "ab" and "c" need 3 bytes and 1 break.
    std::size_t size = m_data->lines.size() - 1;
    for (auto const& l : m_data->lines)
        size += l.size();
    std::string out;
    out.reserve(size);
    for (std::size_t i = 0; i < m_data->lines.size(); ++i) {
        if (i > 0)
            out += '\n';
        out += m_data->lines[i];
    }
    return out;
}

std::size_t Content::line_count() const
{
    return m_data->lines.size();
}

// An index out of range throws. The view points into the stored line, so an edit of the content
// can leave it dangling.
std::string_view Content::line(std::size_t i) const
{
    return m_data->lines.at(i);
}

std::optional<std::string> Content::selection() const
{
    if (!m_data->anchor)
        return std::nullopt;
    Position const a = m_data->start();
    Position const b = m_data->end();
    auto const& lines = m_data->lines;
    if (a.line == b.line)
        return lines[a.line].substr(a.column, b.column - a.column);
    // Whole lines are copied with a trailing "\r", so text selected across "\r\n" breaks keeps
    // them.
    std::string out = lines[a.line].substr(a.column);
    for (std::size_t l = a.line + 1; l < b.line; ++l)
        out += '\n' + lines[l];
    out += '\n' + lines[b.line].substr(0, b.column);
    return out;
}

Position Content::cursor() const
{
    return m_data->cursor;
}

std::optional<Position> Content::anchor() const
{
    return m_data->anchor;
}

void Content::perform(Action const& action)
{
    Data& d = *m_data;
    // Only an unbroken run of vertical moves or selections keeps the goal column. Any other action
    // clears both forms of it before it runs.
    bool const vertical = (action.kind == Kind::Move || action.kind == Kind::Select)
        && (action.motion == Motion::Up || action.motion == Motion::Down || action.motion == Motion::PageUp || action.motion == Motion::PageDown);
    if (!vertical) {
        d.goal_x.reset();
        d.goal_graphemes.reset();
    }
    switch (action.kind) {
    case Kind::Insert:
    case Kind::Paste:
        d.insert(action.text);
        break;
    case Kind::Enter:
        d.insert("\n");
        break;
    case Kind::Indent:
        d.indent();
        break;
    case Kind::Unindent:
        d.unindent();
        break;
    case Kind::Backspace:
        d.backspace(action.motion == Motion::WordLeft ? Motion::WordLeft : Motion::Left);
        break;
    case Kind::Delete:
        d.remove_forward(action.motion == Motion::WordRight ? Motion::WordRight : Motion::Right);
        break;
    case Kind::Move:
        // With a selection, plain Left and Right only collapse it to its start or end. Other
        // motions drop it and move on from the caret.
        if (d.anchor && action.motion == Motion::Left)
            d.set_selection(std::nullopt, d.start());
        else if (d.anchor && action.motion == Motion::Right)
            d.set_selection(std::nullopt, d.end());
        else
            d.set_selection(std::nullopt, d.arrow(action.motion, d.cursor));
        break;
    case Kind::Select:
        // The first step of a selection makes the old caret its anchor, and later steps keep that
        // one. Coming back to the anchor leaves nothing selected.
        d.set_selection(d.anchor.value_or(d.cursor), d.arrow(action.motion, d.cursor));
        break;
    case Kind::SelectWord: {
        auto const [from, to] = text_edit::segment_around(d.lines[d.cursor.line], d.cursor.column);
        d.set_selection(Position { d.cursor.line, from }, Position { d.cursor.line, to });
        break;
    }
    case Kind::SelectLine:
        d.set_selection(Position { d.cursor.line, 0 }, d.end_of(d.cursor.line));
        break;
    case Kind::SelectAll:
        select_all();
        break;
    case Kind::Click:
        d.set_selection(std::nullopt, d.clamp(action.position));
        break;
    case Kind::Drag:
        // Without an anchor yet, the caret left by the click before becomes the fixed end.
        d.set_selection(d.anchor.value_or(d.cursor), d.clamp(action.position));
        break;
    }
}

void Content::move_to(Position p)
{
    m_data->set_selection(std::nullopt, m_data->clamp(p));
}

void Content::select(Position anchor, Position cursor)
{
    m_data->set_selection(m_data->clamp(anchor), m_data->clamp(cursor));
}

void Content::select_all()
{
    m_data->set_selection(Position {}, m_data->last());
}

void Content::replace(std::string_view text)
{
    Data& d = *m_data;
    std::string const before = this->text();
    if (before == text)
        return;
    // Offsets over the whole text, each line followed by its "\n".
    auto offset_of = [&](Position p) {
        std::size_t at = 0;
        for (std::size_t i = 0; i < p.line; ++i)
            at += d.lines[i].size() + 1;
        return at + p.column;
    };
    // Both offsets must be taken before `d.lines` is replaced, since `offset_of` measures the old
    // lines.
    std::size_t const cursor = text_edit::through_change(before, text, offset_of(d.cursor));
    std::optional<std::size_t> const anchor = d.anchor ? std::optional(text_edit::through_change(before, text, offset_of(*d.anchor))) : std::nullopt;
    std::size_t const old_count = d.lines.size();
    d.lines = split_lines(text);
    d.changed(0, old_count, d.lines.size());
    auto position_of = [&](std::size_t at) {
        Position p;
        // An offset equal to a line's length stays at its end. With "ab" and "c", offset 2 is {0,
        // 2}, and offset 3 is {1, 0} after taking off 2 bytes and the break.
        while (p.line + 1 < d.lines.size() && at > d.lines[p.line].size()) {
            at -= d.lines[p.line].size() + 1;
            ++p.line;
        }
        p.column = at;
        return d.clamp(p);
    };
    d.set_selection(anchor ? std::optional(position_of(*anchor)) : std::nullopt, position_of(cursor));
    d.goal_x.reset();
    d.goal_graphemes.reset();
}

// `Data` keeps the ownership, so the pointer may dangle once `set_cache` puts another in place. It
// is null when none was set.
LineCache* Content::cache() const
{
    return m_data->cache.get();
}

// Can be const because only the `Data` behind the pointer changes, which also gives the cache to
// the copies.
void Content::set_cache(std::shared_ptr<LineCache> cache) const
{
    m_data->cache = std::move(cache);
}

}
