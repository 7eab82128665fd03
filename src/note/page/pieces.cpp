#include "note/page/pieces.hpp"

#include "unicode/utf8.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace note::page {

namespace {

using Tag = doc::BlockKind::Tag;

// About fifty lines of a note's column.
constexpr std::size_t PIECE_BYTES = 4096;
// How far past a piece's length a cut looks for a space, so that it does not split a word.
constexpr std::size_t CUT_SEARCH = 256;
// An edit this close to a piece's start may take a word back to the piece before.
constexpr std::size_t FIRST_LINE = 512;
// Compared a stretch at a time: equal stretches cost one memcmp.
constexpr std::size_t STRETCH = 4096;

std::size_t shown_size(LongText const& t)
{
    return t.source->text.size() + (t.runs.trailing_space ? 1 : 0);
}

std::size_t common_prefix(std::string_view a, std::string_view b)
{
    std::size_t const n = std::min(a.size(), b.size());
    std::size_t at = 0;
    while (at + STRETCH <= n && std::memcmp(a.data() + at, b.data() + at, STRETCH) == 0)
        at += STRETCH;
    while (at < n && a[at] == b[at])
        ++at;
    return at;
}

// Of what follows `prefix` in both.
std::size_t common_suffix(std::string_view a, std::string_view b, std::size_t prefix)
{
    std::size_t const n = std::min(a.size(), b.size()) - prefix;
    std::size_t at = 0;
    while (at + STRETCH <= n && std::memcmp(a.data() + a.size() - at - STRETCH, b.data() + b.size() - at - STRETCH, STRETCH) == 0)
        at += STRETCH;
    while (at < n && a[a.size() - 1 - at] == b[b.size() - 1 - at])
        ++at;
    return at;
}

bool same_runs(std::span<text::Run const> a, std::span<text::Run const> b)
{
    return std::ranges::equal(a, b, [](text::Run const& x, text::Run const& y) { return x.start == y.start && x.end == y.end && x.style == y.style; });
}

// The block's runs over [start, end), relative to start, and the index of the first.
std::vector<text::Run> local_runs(LongText const& t, std::size_t start, std::size_t end, std::size_t& first_run)
{
    auto const& runs = t.runs.runs;
    auto const first = std::partition_point(runs.begin(), runs.end(), [&](text::Run const& r) { return r.end <= start; });
    first_run = static_cast<std::size_t>(first - runs.begin());
    std::vector<text::Run> local;
    for (auto it = first; it != runs.end() && it->start < end; ++it)
        local.push_back({ std::max(it->start, start) - start, std::min(it->end, end) - start, it->style });
    return local;
}

void shape(LongText const& t, TextPiece& piece)
{
    piece.runs = local_runs(t, piece.start, piece.end, piece.first_run);
    std::string text = shown_text(t.source->text, t.runs, piece.start, piece.end);
    // A piece that ends after a line break would show the empty line after it: the
    // break ends the piece's last line, as it ends that line in the whole text.
    if (piece.end < shown_size(t) && !text.empty() && text.back() == '\n')
        text.pop_back();
    piece.paragraph = text::Paragraph::make(text, piece.runs, t.runs.settings);
    piece.height = piece.paragraph->height();
    piece.lines = piece.paragraph->lines().size();
    piece.estimated = false;
}

// Where a piece that starts at `from` is cut before its last line is looked for.
std::size_t cut_after(std::string_view text, std::size_t from, std::size_t bound)
{
    std::size_t const at = from + PIECE_BYTES;
    // No short piece is left at the end.
    if (at + PIECE_BYTES / 2 >= bound)
        return bound;
    std::size_t const space = text.substr(0, std::min(at + CUT_SEARCH, bound)).find_first_of(" \n", at);
    if (space != std::string_view::npos)
        return space + 1;
    return std::max(unicode::floor_char_boundary(text, at), from + 1);
}

// Pieces from `start`, a line start, up to `bound`, a line start or the text's end,
// until one ends below `until` and past the offset `reach`. Each piece but one that
// ends at `bound` drops the last line of what it was cut at, which the cut may have
// shortened; that line starts the next piece.
std::vector<TextPiece> lay_pieces(LongText const& t, std::size_t start, std::size_t bound, float top, float until, std::size_t reach)
{
    std::string_view const text = t.source->text;
    std::vector<TextPiece> out;
    while (start < bound && (top < until || start <= reach)) {
        TextPiece piece;
        piece.start = start;
        piece.end = cut_after(text, start, bound);
        piece.top = top;
        shape(t, piece);
        if (piece.end < bound && piece.lines >= 2) {
            text::VisualLine const& last = piece.paragraph->lines().back();
            std::size_t const line_start = start + piece.paragraph->logical_line_starts()[last.logical_line] + last.start;
            if (line_start > start && line_start < piece.end) {
                piece.end = line_start;
                shape(t, piece);
            }
        }
        top += piece.height;
        start = piece.end;
        out.push_back(std::move(piece));
    }
    return out;
}

// Text [start, end) not laid out, its lines guessed from the pieces laid out.
TextPiece guessed(LaidBlock const& laid, LongText const& t, std::size_t start, std::size_t end)
{
    std::size_t bytes = 0;
    std::size_t lines = 0;
    for (TextPiece const& piece : laid.pieces) {
        if (!piece.estimated) {
            bytes += piece.end - piece.start;
            lines += piece.lines;
        }
    }
    // Before any piece, an average glyph is about half the size wide.
    float const per_line = lines > 0 ? static_cast<float>(bytes) / static_cast<float>(lines)
        : std::max(std::floor(t.runs.settings.width.value_or(1e6f) / (t.runs.settings.size * 0.5f)), 1.0f);
    TextPiece rest;
    rest.start = start;
    rest.end = end;
    rest.lines = std::max<std::size_t>(static_cast<std::size_t>(std::ceil(static_cast<float>(end - start) / per_line)), 1);
    rest.height = static_cast<float>(rest.lines) * laid.line_height;
    rest.estimated = true;
    return rest;
}

TextPiece rest_from(LaidBlock const& laid, LongText const& t, std::size_t start)
{
    return guessed(laid, t, start, shown_size(t));
}

void restack(LaidBlock& laid)
{
    float top = 0;
    for (TextPiece& piece : laid.pieces) {
        piece.top = top;
        top += piece.height;
    }
}

// Lays out the guessed piece at `i` where it is wanted. Far into it, it is split
// first at a guessed line start, so that what lies between is not shaped on the way:
// those lines break from there on, and the lines before break as they come when
// they are laid out, the last of them ending there.
void lay_out_guessed(LaidBlock& laid, LongText const& t, std::size_t i, float near_top, float near_bottom,
    std::span<std::uint64_t const> keep)
{
    TextPiece const piece = laid.pieces[i];
    std::size_t const bytes = piece.end - piece.start;
    // The first byte wanted: where the near stretch starts, by proportion, or a piece
    // before a kept offset inside.
    std::size_t target = piece.end;
    std::size_t reach = 0;
    std::string_view const text = t.source->text;
    if (piece.top + piece.height >= near_top && piece.top <= near_bottom) {
        float const share = piece.height > 0 ? std::clamp((near_top - piece.top) / piece.height, 0.0f, 1.0f) : 0;
        target = piece.start + static_cast<std::size_t>(share * static_cast<float>(bytes));
        // A kept offset far past the view's stretch, as after a large paste above the
        // caret: the piece is cut at a guessed line start before it, so that what lies
        // between the two stays guessed, and the view's part is laid out here; the
        // part holding the offset is laid out as the next piece.
        std::size_t const view_end = target + 8 * PIECE_BYTES;
        for (std::uint64_t const offset : keep) {
            if (offset <= view_end || offset > piece.end)
                continue;
            std::size_t const cut = text.find_last_of(" \n", std::min<std::size_t>(offset - PIECE_BYTES, text.size() - 1)) + 1;
            if (cut <= view_end || cut >= piece.end)
                continue;
            laid.pieces[i] = guessed(laid, t, piece.start, cut);
            laid.pieces.insert(laid.pieces.begin() + static_cast<std::ptrdiff_t>(i) + 1, guessed(laid, t, cut, piece.end));
            restack(laid);
            lay_out_guessed(laid, t, i, near_top, near_bottom, keep);
            return;
        }
    }
    bool inside = target < piece.end;
    for (std::uint64_t const offset : keep) {
        if (offset >= piece.start && offset <= piece.end) {
            target = std::min<std::size_t>(target, offset - std::min<std::size_t>(offset - piece.start, PIECE_BYTES));
            reach = std::max<std::size_t>(reach, std::min<std::size_t>(offset + PIECE_BYTES, piece.end));
            inside = true;
        }
    }
    if (!inside) {
        // Beside a kept piece: its lines next to that piece.
        bool const before = std::ranges::any_of(keep, [&](std::uint64_t offset) { return offset >= piece.end; });
        target = before ? piece.end - std::min(bytes, PIECE_BYTES) : piece.start;
        reach = before ? piece.end : piece.start;
    }
    std::size_t start = piece.start;
    if (target > piece.start + 4 * PIECE_BYTES) {
        std::size_t const space = text.rfind(' ', std::min(target, text.size() - 1));
        if (space != std::string_view::npos && space + 1 > piece.start && space + 1 < piece.end)
            start = space + 1;
    }
    std::vector<TextPiece> fresh;
    if (start > piece.start)
        fresh.push_back(guessed(laid, t, piece.start, start));
    float const top = piece.top + (fresh.empty() ? 0 : fresh.front().height);
    float const until = std::max(near_bottom, top);
    std::vector<TextPiece> laid_out = lay_pieces(t, start, piece.end, top, until, reach);
    std::size_t const end = laid_out.empty() ? start : laid_out.back().end;
    fresh.insert(fresh.end(), std::make_move_iterator(laid_out.begin()), std::make_move_iterator(laid_out.end()));
    if (end < piece.end)
        fresh.push_back(guessed(laid, t, end, piece.end));
    auto const at = laid.pieces.erase(laid.pieces.begin() + static_cast<std::ptrdiff_t>(i));
    laid.pieces.insert(at, std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
    restack(laid);
}

// Lays out again the pieces an edit from `old` to the current text touched.
void lay_out_edit(LaidBlock& laid, LongText const& t, std::string_view old)
{
    std::string_view const now = t.source->text;
    std::size_t const prefix = common_prefix(old, now);
    std::size_t const suffix = common_suffix(old, now, prefix);
    auto const delta = static_cast<std::ptrdiff_t>(now.size()) - static_cast<std::ptrdiff_t>(old.size());
    auto& pieces = laid.pieces;
    std::size_t first = laid.piece_at(prefix);
    if (first > 0 && prefix - pieces[first].start < FIRST_LINE)
        --first;
    std::size_t const old_end = old.size() - suffix;
    std::size_t const last = std::max(first, laid.piece_at(old_end > 0 ? old_end - 1 : 0));
    auto const from = pieces.begin() + static_cast<std::ptrdiff_t>(first);
    auto const to = pieces.begin() + static_cast<std::ptrdiff_t>(last) + 1;
    if (std::any_of(from, to, [](TextPiece const& piece) { return piece.estimated; })) {
        std::size_t const start = from->start;
        pieces.erase(from, pieces.end());
        pieces.push_back(rest_from(laid, t, start));
        return;
    }
    std::size_t const bound = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(pieces[last].end) + delta);
    std::vector<TextPiece> fresh = lay_pieces(t, from->start, bound, from->top, INFINITY, 0);
    for (auto it = to; it != pieces.end(); ++it) {
        it->start = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(it->start) + delta);
        it->end = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(it->end) + delta);
    }
    auto const at = pieces.erase(from, to);
    pieces.insert(at, std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
}

}

bool is_long(doc::Block const& block)
{
    // A long table keeps its grid, which is laid out as a whole.
    return block.text.size() >= LONG_TEXT && !block.kind.is(Tag::Raw) && !block.kind.is(Tag::Divider);
}

bool lay_out_long(LaidBlock& laid, doc::SharedBlock const& block, float wrap, NoteFont font, theme::ThemeId theme,
    CalloutRole callout, bool marker_hidden, float near_top, float near_bottom, std::span<std::uint64_t const> keep)
{
    bool changed = false;
    bool const same_look = laid.long_text && laid.width == wrap && laid.font == font && laid.theme == theme && laid.callout == callout
        && laid.marker_hidden == marker_hidden;
    if (!same_look || laid.long_text->source != block) {
        auto t = std::make_shared<LongText>(LongText { block, block_runs(*block, wrap, font, theme, callout, marker_hidden) });
        std::shared_ptr<LongText> const old = same_look ? laid.long_text : nullptr;
        laid.long_text = t;
        laid.runs = t->runs.styles;
        laid.revision = block->revision;
        laid.width = wrap;
        laid.line_height = t->runs.line_height;
        laid.font = font;
        laid.theme = theme;
        laid.marker_hidden = marker_hidden;
        laid.callout = callout;
        laid.paragraph.reset();
        if (old && old->runs.trailing_space == t->runs.trailing_space && !laid.pieces.empty()) {
            lay_out_edit(laid, *t, old->source->text);
        } else {
            laid.pieces.clear();
            laid.pieces.push_back(rest_from(laid, *t, 0));
        }
        changed = true;
    }
    LongText const& t = *laid.long_text;
    restack(laid);

    // The pieces to shape: near the view, and those holding a kept offset with one on
    // either side, so that the caret can step onto the lines next to its own.
    auto wanted = [&](std::size_t i) {
        TextPiece const& piece = laid.pieces[i];
        if (piece.top + piece.height >= near_top && piece.top <= near_bottom)
            return true;
        return std::ranges::any_of(keep, [&](std::uint64_t offset) {
            std::size_t const k = laid.piece_at(offset);
            return i + 1 >= k && i <= k + 1;
        });
    };
    for (std::size_t i = 0; i < laid.pieces.size(); ++i) {
        if (!wanted(i)) {
            laid.pieces[i].paragraph.reset();
            continue;
        }
        TextPiece& piece = laid.pieces[i];
        if (piece.estimated) {
            lay_out_guessed(laid, t, i, near_top, near_bottom, keep);
            changed = true;
            continue;
        }
        std::size_t first_run = 0;
        std::vector<text::Run> const runs = local_runs(t, piece.start, piece.end, first_run);
        if (!piece.paragraph || !same_runs(runs, piece.runs)) {
            shape(t, piece);
            changed = true;
        }
        piece.first_run = first_run;
    }
    restack(laid);
    if (changed)
        laid.glyph_rects.reset();
    return changed;
}

}
