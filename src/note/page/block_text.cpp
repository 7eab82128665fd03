/*
 * Turns one block of a note into a shaped paragraph and the styles that drawing needs. block_runs
 * cuts the text wherever a span, a mark or the callout name begins or ends, and collects text runs
 * for the engine beside RunStyles for drawing. shown_text then puts the callout title and the
 * trailing space into the string, and layout_block makes the paragraph from that string and the
 * runs. Offsets are bytes of the block's text throughout, so a patch overwrites bytes and never
 * inserts any. estimated_height skips the engine and guesses from the same sizes and line factor.
 */
#include "note/page/block_text.hpp"

#include "dates/dates.hpp"
#include "note/alert.hpp"
#include "note/highlight/colors.hpp"
#include "note/page/alert_colors.hpp"
#include "note/page/table.hpp"
#include "note/syntax.hpp"
#include "tags/tags.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace note::page {

namespace {

using doc::BlockKind;
using Tag = BlockKind::Tag;
using theme::ColorRole;

constexpr float LINE_FACTOR = 1.6f;
constexpr float CODE_SIZE = 13.5f;
constexpr float INLINE_CODE_FACTOR = 0.88f;
// Hidden marker bytes stay in the paragraph so that offsets after them still hold; this size
// leaves them next to no width.
constexpr float HIDDEN_SIZE = 0.01f;

// A half-open byte range [start, end) of the block's text, with one of the MARK_ constants as its
// kind.
struct Mark {
    std::size_t start { 0 };
    std::size_t end { 0 };
    std::uint8_t kind { MARK_NONE };
};

std::vector<Mark> find_marks(doc::Block const& block)
{
    std::vector<Mark> marks;
    std::string_view const text = block.text;
    if (block.kind.is(Tag::Todo)) {
        for (std::size_t at = text.find('@'); at != std::string_view::npos; at = text.find('@', at + 1)) {
            if (auto token = dates::date_token_at(text, at))
                marks.push_back({ token->start, token->end, MARK_DATE });
        }
    }
    // Looking for a '#' first spares blocks without one the work of collecting the untagged
    // ranges.
    if (!block.kind.is(Tag::Code) && !block.kind.is(Tag::Raw) && text.find('#') != std::string_view::npos) {
        auto const links = doc::untagged_ranges(block);
        tags::TagScan scan { text, 0, links };
        while (auto tag = tags::next_tag(scan))
            marks.push_back({ tag->start, tag->end, MARK_TAG });
    }
    // All dates were pushed before the first tag. run_end stops at the first mark that reaches
    // past its position, so an unsorted list would make it miss earlier marks.
    std::stable_sort(marks.begin(), marks.end(), [](Mark const& a, Mark const& b) { return a.start < b.start; });
    return marks;
}

std::string_view title_of(alert::AlertKind kind)
{
    switch (kind) {
    case alert::AlertKind::Note:
        return "Note";
    case alert::AlertKind::Tip:
        return "Tip";
    case alert::AlertKind::Important:
        return "Important";
    case alert::AlertKind::Warning:
        return "Warning";
    case alert::AlertKind::Caution:
        return "Caution";
    }
    // Reached only by a value outside the enumerators above.
    return "Note";
}

text::FontDescriptor monospace()
{
    return { std::string(text::MONOSPACE), text::WEIGHT_NORMAL, text::Stretch::Normal, text::Style::Normal };
}

// The end of the run that starts at `p` inside the span [p, span_end): the first
// mark boundary and callout-name boundary after it. Gives the mark the run carries.
std::size_t run_end(std::size_t p, std::size_t span_end, std::vector<Mark> const& marks, std::optional<alert::Alert> const& header,
    bool code_span, std::uint8_t& mark)
{
    std::size_t end = span_end;
    mark = MARK_NONE;
    for (Mark const& m : marks) {
        // Marks that end at or before p, or start after the span, have no part in this run.
        if (m.end <= p || m.start >= span_end)
            continue;
        if (m.start > p) {
            // The run stops short of the mark and carries none itself; the next call starts on the
            // mark. With a span 0 to 20 and a mark 5 to 9, calls at 0, 5 and 9 give 5, 9 and 20.
            end = std::min(end, m.start);
        } else {
            end = std::min(m.end, span_end);
            // Inside inline code the text is still cut at the mark's end, but the run does not
            // carry the mark's kind.
            if (!code_span)
                mark = m.kind;
        }
        // Later marks are left to later calls. Each end found here lies past p, so the caller's
        // loop moves forward every time.
        break;
    }
    if (header) {
        // Cuts before the name, after it, and after the one byte that follows it. With a name at 2
        // to 6, runs starting at 0, 2 and 6 end no later than 2, 6 and 7, so each run is wholly
        // name or wholly marker.
        for (std::size_t b : { header->name_start, header->name_end, header->name_end + 1 }) {
            if (b > p) {
                end = std::min(end, b);
                break;
            }
        }
    }
    return end;
}

// A code block of a known language: its gaps in the style colour, each token in its
// kind's colour, all in the block's font and size.
void append_code_runs(std::string_view source, highlight::Language const& language, TextStyle const& style,
    theme::Palette const& palette, BlockRuns& out)
{
    // Adds one run and its style together, which keeps the two lists in step. Empty ranges are
    // dropped, as between two tokens that touch.
    auto add = [&](std::uint64_t from, std::uint64_t to, theme::Color color) {
        if (from >= to)
            return;
        text::RunStyle run_style;
        run_style.font = style.font;
        if (!(color == style.color))
            run_style.color = color;
        out.runs.push_back({ from, to, std::move(run_style) });
        out.styles.push_back({ color, 0, style.size, MARK_NONE, false, false });
    };
    std::uint64_t at = 0;
    for (highlight::CodeSpan const& token : syntax::highlight_code(language, source)) {
        // A token that overlaps the one before or runs past the text is skipped. Its bytes are not
        // lost: `at` stays put, so they fall into the next gap and show in the style colour.
        if (token.start < at || token.end > source.size())
            continue;
        add(at, token.start, style.color);
        add(token.start, token.end, palette[highlight::token_role(token.kind)]);
        at = token.end;
    }
    add(at, source.size(), style.color);
}

}

std::string body_family(NoteFont font)
{
    switch (font) {
    case NoteFont::Sans:
        return "Inter";
    case NoteFont::Serif:
        return "Literata";
    case NoteFont::Mono:
        return std::string(text::MONOSPACE);
    }
    return "Inter";
}

// Defaulted here and not in the header, where PageTable is only declared: destroying or moving the
// unique_ptr to it needs the complete type.
LaidBlock::LaidBlock() = default;
LaidBlock::LaidBlock(LaidBlock&&) noexcept = default;
LaidBlock& LaidBlock::operator=(LaidBlock&&) noexcept = default;
LaidBlock::~LaidBlock() = default;

// Needs a paragraph already made. An infinite width turns wrapping off. The runs stay, since the
// text is the same, but the minimap's rectangles depend on the old line breaks and are dropped.
// All pieces are replaced by a single one over the whole paragraph.
void LaidBlock::rewrap(float wrap)
{
    paragraph = paragraph->rewrapped(std::isfinite(wrap) ? std::optional<float>(wrap) : std::nullopt);
    width = wrap;
    glyph_rects.reset();
    pieces.assign(1, whole_piece(paragraph));
}

// Pieces are stacked top to bottom, so the bottom of the last one is the height of them all.
float LaidBlock::text_height() const
{
    return pieces.empty() ? 0 : pieces.back().top + pieces.back().height;
}

// Finds the first piece starting after the offset and steps back one, so pieces must be sorted by
// start. With starts 0, 100 and 250, offset 99 gives 0, 100 gives 1 and 400 gives 2. With no
// pieces the result is still 0, which is then no valid index.
std::size_t LaidBlock::piece_at(std::uint64_t offset) const
{
    auto const after = std::upper_bound(pieces.begin(), pieces.end(), offset, [](std::uint64_t at, TextPiece const& piece) { return at < piece.start; });
    return after == pieces.begin() ? 0 : static_cast<std::size_t>(after - pieces.begin()) - 1;
}

// The same search over the tops: a height above the first piece gives 0, one below the last gives
// the last.
std::size_t LaidBlock::piece_at_y(float y) const
{
    auto const after = std::upper_bound(pieces.begin(), pieces.end(), y, [](float at, TextPiece const& piece) { return at < piece.top; });
    return after == pieces.begin() ? 0 : static_cast<std::size_t>(after - pieces.begin()) - 1;
}

namespace {

float text_size(doc::Block const& block)
{
    static constexpr std::array<float, 4> SIZES { 28, 22, 18, 16 };
    std::uint8_t const level = block.kind.level;
    switch (block.kind.tag) {
    case Tag::Heading:
        // Levels 1 to 4 index the table from 0; any other level gets the body size, which also
        // keeps the index in range.
        return level >= 1 && level <= 4 ? SIZES[level - 1] : 15;
    case Tag::Code:
    case Tag::Raw:
        return CODE_SIZE;
    case Tag::Bullet:
    case Tag::Numbered:
    case Tag::Todo:
    case Tag::Paragraph:
    case Tag::Quote:
    case Tag::Divider:
        break;
    }
    return 15;
}

}

// For body text of size 15 at a wrap of 300, a glyph counts 7.5 and a line holds 40; a line of 90
// bytes then takes 3 rows, 72 high. Length is counted in bytes, so text with multi-byte characters
// is guessed longer than it is.
float estimated_height(doc::Block const& block, float wrap)
{
    // An average glyph is about half the size wide, a monospaced one 0.6 of it.
    float const size = text_size(block);
    bool const mono = block.kind.is(Tag::Code) || block.kind.is(Tag::Raw);
    float const glyph = size * (mono ? 0.6f : 0.5f);
    // At least one glyph per line keeps the division below from being by zero at a tiny wrap. With
    // an infinite wrap the quotient is 0 and each line counts as one row.
    float const per_line = std::isfinite(wrap) ? std::max(std::floor(wrap / glyph), 1.0f) : INFINITY;
    std::string_view const text = block.text;
    float lines = 0;
    // Empty lines count one row each, and so does the empty line after a final line break: "a\n"
    // gives 2.
    for (std::size_t start = 0;;) {
        std::size_t const end = std::min(text.find('\n', start), text.size());
        lines += std::max(std::ceil(static_cast<float>(end - start) / per_line), 1.0f);
        if (end == text.size())
            break;
        start = end + 1;
    }
    return lines * size * LINE_FACTOR;
}

TextStyle block_text_style(doc::Block const& block, bool in_callout, NoteFont font)
{
    theme::Palette const& palette = theme::current_palette();
    TextStyle style;
    style.font = { body_family(font), text::WEIGHT_NORMAL, text::Stretch::Normal, text::Style::Normal };
    style.color = palette[ColorRole::Text];
    style.size = text_size(block);
    switch (block.kind.tag) {
    case Tag::Heading: {
        style.font.weight = text::WEIGHT_SEMIBOLD;
        break;
    }
    case Tag::Todo:
        if (block.kind.checked)
            style.color = palette[ColorRole::Muted];
        break;
    case Tag::Quote:
        // Quotes in a callout keep the full text colour; plain ones are muted.
        if (!in_callout)
            style.color = palette[ColorRole::Muted];
        break;
    case Tag::Code:
        style.font = monospace();
        break;
    case Tag::Raw:
        style.font = monospace();
        style.color = palette[ColorRole::Comment];
        break;
    case Tag::Bullet:
    case Tag::Numbered:
    case Tag::Paragraph:
    case Tag::Divider:
        break;
    }
    return style;
}

// Later style choices override earlier ones, so the order of the steps in the span loop decides
// what a run looks like when several apply.
BlockRuns block_runs(doc::Block const& block, float wrap, NoteFont font, theme::ThemeId theme_id, CalloutRole callout,
    bool marker_hidden)
{
    theme::Palette const& palette = theme::palette(theme_id);
    TextStyle const style = block_text_style(block, callout.in_callout(), font);
    float const base = style.size;
    std::string_view const source = block.text;

    std::vector<Mark> const marks = find_marks(block);
    std::optional<alert::Alert> header;
    if (callout.role == ROLE_HEADER)
        header = alert::detect(source);

    BlockRuns out;
    out.runs.reserve(std::max<std::size_t>(block.spans.size(), 1));
    out.styles.reserve(std::max<std::size_t>(block.spans.size(), 1));

    // A code block of a known language takes its runs from its tokens, not its spans.
    highlight::Language const* language = block.kind.is(Tag::Code) ? highlight::language_for(block.info_text()) : nullptr;
    if (language)
        append_code_runs(source, *language, style, palette, out);
    // With a language the runs already cover the text; starting at its end also keeps the fallback
    // for short spans from adding them again.
    std::size_t start = language ? source.size() : 0;
    for (std::size_t k = 0; k < block.spans.size() && !language; ++k) {
        doc::Span const& span = block.spans[k];
        // Spans carry lengths, not offsets, so positions add up from the start. The cap keeps a
        // span that is too long inside the text.
        std::size_t const span_end = std::min<std::size_t>(start + span.len, source.size());
        std::size_t p = start;
        while (p < span_end) {
            std::uint8_t mark = MARK_NONE;
            std::size_t const end = run_end(p, span_end, marks, header, span.style.code, mark);

            text::FontDescriptor run_font = style.font;
            // Bold is one step above the block's base weight: semibold in body text, but full bold
            // in a heading, which is semibold already.
            if (span.style.bold)
                run_font.weight = style.font.weight == text::WEIGHT_NORMAL ? text::WEIGHT_SEMIBOLD : text::WEIGHT_BOLD;
            if (span.style.italic)
                run_font.style = text::Style::Italic;
            theme::Color color = style.color;
            float size = base;
            std::optional<float> line_height;
            bool hidden = false;

            // Takes in the marker up to and including the byte right after the name; text beyond
            // it keeps the block's look.
            if (header && p <= header->name_end) {
                color = alert_colors(header->kind, palette);
                if (p >= header->name_start && p < header->name_end) {
                    run_font.weight = text::WEIGHT_SEMIBOLD;
                    if (marker_hidden) {
                        // The title spells the kind's name with as many bytes.
                        std::string_view const title = title_of(header->kind);
                        std::string piece(source.substr(p, end - p));
                        for (std::size_t i = 0; i < piece.size(); ++i) {
                            // Counts from the name's start, not the run's, because a span or mark
                            // may split the name. For "NOTE" at 2 to 6, a run starting at 4 takes
                            // "te" from "Note".
                            std::size_t const at = p - header->name_start + i;
                            if (at < title.size())
                                piece[i] = title[at];
                        }
                        out.patches.emplace_back(p, std::move(piece));
                    }
                } else if (marker_hidden) {
                    hidden = true;
                }
            }
            if (span.style.code) {
                // Replaces the whole font, so bold and italic set above do not show in inline
                // code.
                run_font = monospace();
                size = INLINE_CODE_FACTOR * base;
            }
            // From here the last match wins: strikethrough over tag, tag over link or date, and
            // raw over them all.
            if (span.style.link || mark == MARK_DATE)
                color = palette[ColorRole::Accent];
            if (mark == MARK_TAG)
                color = palette[ColorRole::Muted];
            if (span.style.strikethrough)
                color = palette[ColorRole::Muted];
            if (span.style.raw) {
                run_font = monospace();
                color = palette[ColorRole::Comment];
            }
            // Comes last so that no colour or size set above can bring the marker back. The line
            // height is fixed at the block's own, not left to follow the tiny size.
            if (hidden) {
                color = theme::Color { 0, 0, 0, 0 };
                size = HIDDEN_SIZE;
                line_height = base * LINE_FACTOR;
            }

            text::RunStyle run_style;
            run_style.font = run_font;
            if (!(color == style.color))
                run_style.color = color;
            // Size and colour are set on the engine's run only where they differ from the block's;
            // the drawing style below always holds the final values.
            if (span.style.code || hidden)
                run_style.size = size;
            run_style.line_height = line_height;
            out.runs.push_back({ p, end, std::move(run_style) });
            out.styles.push_back({ color, k, size, mark, span.style.code, span.style.strikethrough });
            p = end;
        }
        start = span_end;
    }
    if (start < source.size()) {
        // Spans always cover the text; should one fall short, the rest still shows.
        out.runs.push_back({ start, source.size(), { style.font, {}, {}, {} } });
        // One past the last span index, as no span covers these bytes.
        out.styles.push_back({ style.color, block.spans.size(), base, MARK_NONE, false, false });
    }

    if (source.empty()) {
        // A run of no length, so that even an empty block hands the engine its font.
        out.runs.push_back({ 0, 0, { style.font, {}, {}, {} } });
    } else if (source.back() == '\n') {
        // The empty last line needs a height and a place for the caret.
        out.trailing_space = true;
        // Covers one byte past the source, the space that shown_text adds when trailing_space is
        // set. For "ab\n" the run is 3 to 4.
        out.runs.push_back({ source.size(), source.size() + 1, { style.font, {}, {}, {} } });
        out.styles.push_back({ style.color, 0, base, MARK_NONE, false, false });
    }

    if (std::isfinite(wrap))
        out.settings.width = wrap;
    out.settings.size = base;
    out.settings.line_height = text::LineHeight::absolute(base * LINE_FACTOR);
    out.settings.font = style.font;
    out.settings.align = text::Align::Start;
    out.settings.wrap = text::Wrap::WordOrGlyph;
    // A note shows every byte its file holds, those that are not text too.
    out.settings.controls = text::Controls::Marked;
    out.line_height = base * LINE_FACTOR;
    return out;
}

// start must not lie past the end of source, or substr throws; end may, and one byte past it asks
// for the trailing space.
std::string shown_text(std::string_view source, BlockRuns const& runs, std::size_t start, std::size_t end)
{
    std::string text(source.substr(start, std::min(end, source.size()) - std::min(start, source.size())));
    for (auto const& [at, bytes] : runs.patches) {
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            // A patch may straddle the range asked for, so each byte is tested by itself and just
            // those inside are written.
            if (at + i >= start && at + i < start + text.size())
                text[at + i - start] = bytes[i];
        }
    }
    if (runs.trailing_space && end > source.size())
        text += ' ';
    return text;
}

// The revision, width, font, theme, callout and marker state are stored with the result, so a
// holder can compare them with new values to see whether the layout still fits. Table and image
// fields keep their "not looked for yet" defaults.
LaidBlock layout_block(doc::Block const& block, float wrap, NoteFont font, theme::ThemeId theme_id, CalloutRole callout,
    bool marker_hidden)
{
    BlockRuns runs = block_runs(block, wrap, font, theme_id, callout, marker_hidden);
    LaidBlock laid;
    std::string const text = shown_text(block.text, runs, 0, block.text.size() + (runs.trailing_space ? 1 : 0));
    laid.paragraph = text::Paragraph::make(text, runs.runs, runs.settings);
    laid.runs = std::move(runs.styles);
    laid.revision = block.revision;
    laid.width = wrap;
    laid.line_height = runs.line_height;
    laid.font = font;
    laid.theme = theme_id;
    laid.marker_hidden = marker_hidden;
    laid.callout = callout;
    laid.pieces.push_back(whole_piece(laid.paragraph));
    return laid;
}

// Needs a paragraph that is not null. Start, top and first run stay 0, and the measures are read
// before the pointer is moved away.
TextPiece whole_piece(text::SharedParagraph paragraph)
{
    TextPiece piece;
    piece.end = paragraph->text().size();
    piece.height = paragraph->height();
    piece.lines = paragraph->lines().size();
    piece.paragraph = std::move(paragraph);
    return piece;
}

}
