#include "note/markdown/splice.hpp"

#include "commonmark/chars.hpp"
#include "note/markdown.hpp"
#include "note/markdown/inline.hpp"
#include "note/markdown/inline/canonical.hpp"
#include "note/markdown/text_edits.hpp"

#include <algorithm>
#include <iterator>
#include <span>
#include <vector>

namespace note::markdown::splice {

using doc::Block;
using doc::BlockKind;
using doc::Span;
using doc::SpanStyle;

namespace {

// The splices tried around one edit: the cut points between the text's characters
// where markers may stand, in both orders, are few; further in a long run of markers
// (a link's destination) the block is written anew instead.
constexpr std::size_t MAX_CUTS = 12;

bool is_continuation_byte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Where the bytes of a character of the text stand in the Markdown it was read from.
struct Placed {
    std::size_t begin { 0 };
    std::size_t end { 0 };
};

// The Markdown of the characters of the block's text that start at the offsets
// `wanted` (in order), read from `source`: the character itself, escaped, or as a
// character reference, and a space of a code span as the line break it was read from;
// what lies between (markers, escapes of other characters, line openings,
// destinations) belongs to no character. None where a character is not found. The
// text is walked once, bytes that stand as they are many at a time.
std::optional<std::vector<Placed>> placed_characters(Block const& block, std::string_view source, std::size_t from, std::span<std::size_t const> wanted)
{
    std::string_view const text = block.text;
    // The span over the byte at `i`, walked forward with it.
    std::size_t span = 0;
    std::size_t span_start = 0;
    auto const in_code = [&](std::size_t i) {
        while (span < block.spans.size() && span_start + block.spans[span].len <= i)
            span_start += block.spans[span++].len;
        return span < block.spans.size() && block.spans[span].style.code;
    };
    std::vector<Placed> placed;
    placed.reserve(wanted.size());
    std::size_t j = from;
    std::size_t i = 0;
    while (placed.size() < wanted.size()) {
        if (i >= text.size())
            return std::nullopt;
        std::size_t const next = wanted[placed.size()];
        if (i < next && j < source.size()) {
            std::size_t const same = text_edits::common_length(text.substr(i, next - i), source.substr(j));
            if (same > 0) {
                std::size_t const start = i;
                i += same;
                j += same;
                // Back to the start of a character the run ended inside.
                while (i < text.size() && is_continuation_byte(text[i]))
                    --i, --j;
                // A run that ends inside the first character placed nothing: that
                // character is placed on its own below.
                if (i > start)
                    continue;
            }
        }
        std::size_t len = 1;
        while (i + len < text.size() && is_continuation_byte(text[i + len]))
            ++len;
        std::string_view const ch = text.substr(i, len);
        Placed at;
        while (true) {
            if (j >= source.size())
                return std::nullopt;
            std::string_view const rest = source.substr(j);
            if (rest.starts_with(ch)) {
                at = { j, j + len };
                break;
            }
            if (ch == " " && (rest[0] == '\n' || rest[0] == '\r') && in_code(i)) {
                at = { j, j + (rest.starts_with("\r\n") ? 2 : 1) };
                break;
            }
            if (rest.size() > 1 && rest[0] == '\\' && rest.substr(1).starts_with(ch) && len == 1 && commonmark::chars::is_ascii_punctuation(ch[0])) {
                at = { j, j + 2 };
                break;
            }
            if (rest[0] == '&') {
                if (auto const ref = commonmark::chars::reference(source, j)) {
                    std::string decoded;
                    ref->append_to(decoded);
                    if (decoded == ch) {
                        at = { j, ref->end };
                        break;
                    }
                }
            }
            ++j;
        }
        while (placed.size() < wanted.size() && wanted[placed.size()] == i)
            placed.push_back(at);
        j = at.end;
        i += len;
    }
    return placed;
}

// Where the block's text may start in its Markdown: past the fence line of fenced code,
// whose marks the text may hold too.
std::size_t text_start(Block const& block, std::string_view source)
{
    if (!block.kind.is(BlockKind::Tag::Code))
        return 0;
    std::size_t const first = source.find_first_not_of(" \t");
    bool const fenced = first != std::string_view::npos && (source.substr(first).starts_with("```") || source.substr(first).starts_with("~~~"));
    std::size_t const lf = source.find('\n');
    return fenced && lf != std::string_view::npos ? lf + 1 : 0;
}

// The start of the character that ends just before `at`.
std::size_t previous_char(std::string_view text, std::size_t at)
{
    do
        --at;
    while (at > 0 && is_continuation_byte(text[at]));
    return at;
}

// Kinds compare without the number of an ordered item, which its list gives.
bool same_kind(BlockKind a, BlockKind b)
{
    a.start = 0;
    b.start = 0;
    return a == b;
}

// The Markdown of a nested block with the spaces that indent its first line taken from
// every line, as far as each has them, but for the four of indented code: it reads
// alone as it read in its list. None where no line moves.
std::optional<std::string> dedented(std::string_view markdown, Block const& block)
{
    std::size_t indent = markdown.find_first_not_of(' ');
    if (block.depth == 0 || indent == 0 || indent == std::string_view::npos || markdown[indent] == '\t')
        return std::nullopt;
    constexpr std::size_t CODE_INDENT = 4;
    std::string_view const rest = markdown.substr(indent);
    if (block.kind.is(BlockKind::Tag::Code) && !rest.starts_with("```") && !rest.starts_with("~~~")) {
        if (indent < CODE_INDENT)
            return std::nullopt;
        indent -= CODE_INDENT;
    }
    std::string out;
    out.reserve(markdown.size());
    std::size_t at = 0;
    while (at <= markdown.size()) {
        std::size_t const lf = markdown.find('\n', at);
        std::size_t const end = lf == std::string_view::npos ? markdown.size() : lf + 1;
        std::string_view const line = markdown.substr(at, end - at);
        std::size_t const own = std::min(indent, std::min(line.find_first_not_of(' '), line.size()));
        out += line.substr(own);
        if (lf == std::string_view::npos)
            break;
        at = end;
    }
    return out;
}

// How a Markdown text reads against the block it should read as: as the block, as the
// block but for white space that no Markdown can give it (its style between a styled
// run and one without that style, at a line's edges, where the writer gives it the
// style of the runs around it; spaces and tabs at a line's edges, which read as no
// text, two at a line's end as its break), or otherwise.
enum class Reading : std::uint8_t {
    Exact,
    ButWhiteSpace,
    Other,
};

// The two blocks of one text differ in style only at white space whose style in `want`
// no rendering writes.
bool apart_in_unwritten_white_space(Block const& got, Block const& want)
{
    auto const ours = inline_::styled_chars(got.text, got.spans);
    auto const theirs = inline_::styled_chars(want.text, want.spans);
    auto const unwritten = inline_::unwritten_white_styles(theirs);
    for (std::size_t i = 0; i < theirs.size(); ++i) {
        auto const& a = ours[i];
        auto const& b = theirs[i];
        bool const same = doc::same_text(a.style.link, b.style.link) && a.style.bold == b.style.bold && a.style.italic == b.style.italic
            && a.style.strikethrough == b.style.strikethrough && a.style.code == b.style.code && a.style.raw == b.style.raw;
        // White space in code is text the page shows in the code's box: it is written.
        if (!same && (!unwritten[i] || a.style.code != b.style.code))
            return false;
    }
    return true;
}

bool is_edge_space(char c)
{
    return c == ' ' || c == '\t';
}

// The block with the spaces and tabs at the edges of its lines taken out, outside code,
// as a reading of it gives them back; none where it has none. Code blocks keep theirs.
std::optional<Block> without_edge_space(Block const& block)
{
    if (block.kind.is(BlockKind::Tag::Code))
        return std::nullopt;
    std::string_view const text = block.text;
    std::vector<bool> dropped(text.size(), false);
    bool any = false;
    auto const drop_run = [&](std::size_t from, std::size_t to) {
        for (std::size_t k = from; k < to; ++k)
            dropped[k] = true;
        any = any || from < to;
    };
    for (std::size_t line = 0; line <= text.size();) {
        std::size_t const end = std::min(text.find('\n', line), text.size());
        std::size_t first = line;
        while (first < end && is_edge_space(text[first]))
            ++first;
        std::size_t last = end;
        while (last > first && is_edge_space(text[last - 1]))
            --last;
        drop_run(line, first);
        drop_run(last, end);
        line = end + 1;
    }
    if (!any)
        return std::nullopt;
    Block out;
    out.kind = block.kind;
    out.depth = block.depth;
    out.info = block.info;
    std::size_t at = 0;
    for (auto const& span : block.spans) {
        Span part = span;
        part.len = 0;
        for (std::size_t k = at; k < at + span.len; ++k) {
            if (!dropped[k] || span.style.code) {
                out.text += text[k];
                ++part.len;
            }
        }
        out.spans.push_back(std::move(part));
        at += span.len;
    }
    Span::normalize(out);
    return out;
}

class Checker {
public:
    explicit Checker(std::string_view definitions)
        : m_definitions(definitions)
        , m_definition_blocks(definitions.empty() ? 0 : read_back(definitions).size())
    {
    }

    // How `markdown` alone, with the note's link definitions, reads against `want`.
    Reading reading(std::string_view markdown, Block const& want) const
    {
        // Read where it stands unless it must be moved or joined, as copies of a long
        // block cost as much as the reading.
        std::optional<std::string> text = dedented(markdown, want);
        if (!m_definitions.empty()) {
            if (!text)
                text.emplace(markdown);
            *text += "\n\n";
            *text += m_definitions;
        }
        auto const blocks = read_back(text ? std::string_view(*text) : markdown);
        if (blocks.size() != 1 + m_definition_blocks)
            return Reading::Other;
        Block const& got = *blocks.front();
        if (!same_kind(got.kind, want.kind) || got.info_text() != want.info_text())
            return Reading::Other;
        if (got.text == want.text) {
            if (got.spans == want.spans)
                return Reading::Exact;
            return apart_in_unwritten_white_space(got, want) ? Reading::ButWhiteSpace : Reading::Other;
        }
        auto const trimmed = without_edge_space(want);
        if (!trimmed || got.text != trimmed->text)
            return Reading::Other;
        return got.spans == trimmed->spans || apart_in_unwritten_white_space(got, *trimmed) ? Reading::ButWhiteSpace : Reading::Other;
    }

    bool reads_as(std::string_view markdown, Block const& want) const { return reading(markdown, want) == Reading::Exact; }

private:
    std::string_view m_definitions;
    std::size_t m_definition_blocks;
};

// The white space a typed line break continues with: the opening of the block's first
// line with its quote marks kept and everything else (markers, a task box) as spaces.
// Inline marks before the text's first character (emphasis, a link's bracket) open no
// block: the opening ends at the last white space or quote mark before them.
std::string continuation_of(std::string_view source, std::size_t text_begin)
{
    std::string_view opening = source.substr(0, std::min(text_begin, source.find('\n')));
    if (text_begin == opening.size()) {
        std::size_t const end = opening.find_last_of(" \t>");
        opening = opening.substr(0, end == std::string_view::npos ? 0 : end + 1);
    }
    std::string out;
    for (char c : opening)
        out += c == '>' || c == '\t' ? c : ' ';
    return out;
}

std::string with_ending(std::string_view text, std::string_view continuation, doc::LineEnding ending)
{
    std::string_view const brk = ending == doc::LineEnding::CrLf ? "\r\n" : ending == doc::LineEnding::Cr ? "\r" : "\n";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\n') {
            out += brk;
            out += continuation;
        } else {
            out += c;
        }
    }
    return out;
}

// Typed text with the marks escaped that open or close Markdown wherever they stand
// (`line_starts` too: those that open a block at a line's start, wherever they stand).
std::string escaped(std::string_view text, bool line_starts)
{
    constexpr std::string_view INLINE_MARKS = "\\`*_[]<~";
    constexpr std::string_view BLOCK_MARKS = "#>-+=|!&:";
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    for (std::size_t i = 0; i < text.size(); ++i) {
        char const c = text[i];
        bool const reference = c == '&' && i + 1 < text.size() && (commonmark::chars::is_ascii_alnum(text[i + 1]) || text[i + 1] == '#');
        if (INLINE_MARKS.find(c) != std::string_view::npos || reference || (line_starts && BLOCK_MARKS.find(c) != std::string_view::npos))
            out += '\\';
        out += c;
    }
    return out;
}

// Which neighbours of the typed text it goes inside the emphasis of: the typed text is
// then written without the emphasis it shares with them.
enum class Inside : std::uint8_t {
    Both,
    Left,
    Right,
    Neither,
};

// The typed text and its spans as a block of their own, without the emphasis it
// shares with the neighbours it goes inside, which are there.
Block typed_block(Block const& block, std::size_t from, std::size_t to, Span const* left, Span const* right, Inside inside)
{
    Block typed;
    typed.kind = BlockKind::paragraph();
    typed.text = block.text.substr(from, to - from);
    auto const shared = [&](bool SpanStyle::*flag) {
        switch (inside) {
        case Inside::Both:
            return left->style.*flag && right->style.*flag;
        case Inside::Left:
            return left->style.*flag;
        case Inside::Right:
            return right->style.*flag;
        case Inside::Neither:
            return false;
        }
        return false;
    };
    // The link it goes inside is written around it already.
    doc::SharedText const link = [&]() -> doc::SharedText {
        switch (inside) {
        case Inside::Both:
            return doc::same_text(left->style.link, right->style.link) ? left->style.link : doc::SharedText();
        case Inside::Left:
            return left->style.link;
        case Inside::Right:
            return right->style.link;
        case Inside::Neither:
            return {};
        }
        return {};
    }();
    typed.spans = spans_between(block, from, to);
    for (Span& part : typed.spans) {
        if (link && doc::same_text(part.style.link, link))
            part.style.link = {};
        part.style.bold = part.style.bold && !shared(&SpanStyle::bold);
        part.style.italic = part.style.italic && !shared(&SpanStyle::italic);
        part.style.strikethrough = part.style.strikethrough && !shared(&SpanStyle::strikethrough);
    }
    Span::normalize(typed);
    return typed;
}

// The span over the byte at `offset`; none past the text.
Span const* span_at(Block const& block, std::size_t offset)
{
    std::size_t at = 0;
    for (auto const& span : block.spans) {
        if (offset < at + span.len)
            return &span;
        at += span.len;
    }
    return nullptr;
}

// The forms the typed text is tried in, plainest first: as typed with the marks that
// open inline Markdown escaped, as typed, its styles marked inside those it shares
// with both its neighbours, with the one before, with the one after, and on their own
// (the shortest of these first: the fewest markers that read as typed), and with
// every mark escaped. Each kind is made when its first form is asked for, and a form
// comes once, in its first place.
class TypedForms {
public:
    TypedForms(Block const& block, text_edits::Edit const& edit, std::string_view continuation, doc::LineEnding ending)
        : m_block(block)
        , m_from(edit.typed_begin)
        , m_to(edit.typed_end)
        , m_continuation(continuation)
        , m_ending(ending)
    {
    }

    // The form at `k`; none past the last.
    std::string const* at(std::size_t k)
    {
        while (m_forms.size() <= k && m_next < KINDS) {
            for (auto& form : make(m_next++))
                if (std::find(m_forms.begin(), m_forms.end(), form) == m_forms.end())
                    m_forms.push_back(std::move(form));
        }
        return k < m_forms.size() ? &m_forms[k] : nullptr;
    }

    // Typed text that runs on over the edge of a styled run, in one form per place
    // where its style changes: the part before it inside the markers that stand between
    // the characters around the typed text (`markers`), the part after it outside them,
    // or the other way round, each written without the emphasis it shares with the
    // neighbour it goes into. So typing on at a bold run's end and then plainly keeps
    // the run's markers where they were.
    std::vector<std::string> across(std::string_view markers) const
    {
        constexpr std::size_t MAX_PLACES = 4;
        constexpr std::pair<Inside, Inside> SIDES[] { { Inside::Left, Inside::Neither }, { Inside::Neither, Inside::Right }, { Inside::Left, Inside::Right } };
        std::string_view const text = m_block.text;
        std::vector<std::string> forms;
        std::size_t places = 0;
        std::size_t end = 0;
        for (auto const& span : m_block.spans) {
            end += span.len;
            if (end <= m_from)
                continue;
            if (end >= m_to || places++ == MAX_PLACES)
                break;
            // Markers stand next to text, not to the white space around the change.
            std::size_t at = end;
            while (at > m_from && is_edge_space(text[at - 1]))
                --at;
            for (auto const& [before, after] : SIDES) {
                auto const first = part(m_from, at, before);
                auto const second = part(at, m_to, after);
                if (first && second && std::find(forms.begin(), forms.end(), *first + std::string(markers) + *second) == forms.end())
                    forms.push_back(*first + std::string(markers) + *second);
            }
        }
        return forms;
    }

private:
    static constexpr Inside STYLED[] { Inside::Both, Inside::Left, Inside::Right, Inside::Neither };

    // A part of the typed text in its styled form; white space alone as typed.
    std::optional<std::string> part(std::size_t from, std::size_t to, Inside inside) const
    {
        std::string_view const text = std::string_view(m_block.text).substr(from, to - from);
        if (text.find_first_not_of(" \t\n") == std::string_view::npos)
            return with_ending(text, m_continuation, m_ending);
        return styled(from, to, inside);
    }
    static constexpr int KINDS = 4;

    std::vector<std::string> make(int kind) const
    {
        std::string_view const text = std::string_view(m_block.text).substr(m_from, m_to - m_from);
        if (kind == 0)
            return { with_ending(escaped(text, false), m_continuation, m_ending) };
        if (kind == 1)
            return { with_ending(text, m_continuation, m_ending) };
        if (kind == KINDS - 1)
            return { with_ending(escaped(text, true), m_continuation, m_ending) };
        std::vector<std::string> forms;
        for (Inside const inside : STYLED)
            if (auto form = styled(inside))
                forms.push_back(std::move(*form));
        std::stable_sort(forms.begin(), forms.end(), [](std::string const& a, std::string const& b) { return a.size() < b.size(); });
        return forms;
    }

    // The styled text between the white space at the typed text's edges, which stays as
    // typed: the inline writer drops white space at the edges of what it writes, which
    // here stands between the typed text and the text around it.
    std::optional<std::string> styled(Inside inside) const { return styled(m_from, m_to, inside); }

    // The same of the typed text's part [from, to).
    std::optional<std::string> styled(std::size_t from, std::size_t to, Inside inside) const
    {
        constexpr std::string_view EDGE_SPACE = " \t\n";
        std::string_view const text = std::string_view(m_block.text).substr(from, to - from);
        std::size_t const first = text.find_first_not_of(EDGE_SPACE);
        if (first == std::string_view::npos)
            return std::nullopt;
        std::size_t const last = text.find_last_not_of(EDGE_SPACE) + 1;
        Span const* left = m_from > 0 ? span_at(m_block, m_from - 1) : nullptr;
        Span const* right = span_at(m_block, m_to);
        bool const wants_left = inside == Inside::Both || inside == Inside::Left;
        bool const wants_right = inside == Inside::Both || inside == Inside::Right;
        if ((wants_left && !left) || (wants_right && !right))
            return std::nullopt;
        std::string written = inline_::write_spans(typed_block(m_block, from + first, from + last, left, right, inside), {});
        if (written.empty())
            return std::nullopt;
        written.insert(0, text.substr(0, first));
        written += text.substr(last);
        return with_ending(written, m_continuation, m_ending);
    }

    Block const& m_block;
    std::size_t m_from;
    std::size_t m_to;
    std::string_view m_continuation;
    doc::LineEnding m_ending;
    int m_next { 0 };
    std::vector<std::string> m_forms;
};

using Cut = std::pair<std::size_t, std::size_t>;

// Where the characters of the origin's text stand in its Markdown, for the offsets
// the cut points of the edits are made from.
class Placements {
public:
    // None where a character is not found.
    static std::optional<Placements> of(Block const& origin, std::string_view source, std::size_t start, std::span<text_edits::Edit const> edits)
    {
        std::string_view const before = origin.text;
        std::vector<std::size_t> wanted { 0 };
        for (auto const& e : edits) {
            if (e.removed_begin > 0)
                wanted.push_back(previous_char(before, e.removed_begin));
            if (e.removed_begin < before.size())
                wanted.push_back(e.removed_begin);
            if (e.removed_end > e.removed_begin)
                wanted.push_back(previous_char(before, e.removed_end));
            if (e.removed_end < before.size())
                wanted.push_back(e.removed_end);
        }
        std::sort(wanted.begin(), wanted.end());
        wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
        auto placed = placed_characters(origin, source, start, wanted);
        if (!placed)
            return std::nullopt;
        return Placements(std::move(wanted), std::move(*placed));
    }

    Placed const& operator[](std::size_t offset) const
    {
        return m_placed[static_cast<std::size_t>(std::lower_bound(m_offsets.begin(), m_offsets.end(), offset) - m_offsets.begin())];
    }

private:
    Placements(std::vector<std::size_t> offsets, std::vector<Placed> placed)
        : m_offsets(std::move(offsets))
        , m_placed(std::move(placed))
    {
    }

    std::vector<std::size_t> m_offsets;
    std::vector<Placed> m_placed;
};

// The ranges of the Markdown the typed text may replace, in the order they are tried:
// right after the character before the edit, or right before the first character it
// removed or kept after it, and between them where markers stand.
std::vector<Cut> cuts_of(text_edits::Edit const& edit, std::string_view before, std::string_view source, Placements const& placed)
{
    std::size_t const prefix = edit.removed_begin;
    std::size_t const removed_end = edit.removed_end;
    std::size_t const left_tight = prefix > 0 ? placed[previous_char(before, prefix)].end : 0;
    std::size_t const left_wide = prefix < before.size() ? placed[prefix].begin : source.size();
    std::size_t const right_tight = removed_end < before.size() ? placed[removed_end].begin : source.size();
    std::size_t const right_wide = removed_end > prefix ? placed[previous_char(before, removed_end)].end : right_tight;
    std::vector<Cut> cuts;
    auto const add = [&](std::size_t from, std::size_t to) {
        if (from <= to && std::find(cuts.begin(), cuts.end(), Cut(from, to)) == cuts.end() && cuts.size() < MAX_CUTS)
            cuts.emplace_back(from, to);
    };
    if (prefix == removed_end) {
        // Typed text alone goes in at one point of the markers between two characters.
        std::size_t const low = prefix > 0 ? left_tight : 0;
        std::size_t const high = right_tight;
        // At the text's end the spaces and tabs the text does not hold, which the page
        // never shows, go rather than stand after what is typed there.
        if (removed_end == before.size() && prefix > 0) {
            std::size_t const spaces = source.find_first_not_of(" \t", low);
            std::size_t const rest = spaces == std::string_view::npos ? source.size() : spaces;
            if (rest > low && source.find_first_not_of("\r\n", rest) == std::string_view::npos)
                add(low, rest);
        }
        add(low, low);
        add(high, high);
        for (std::size_t at = high; at > low + 1 && cuts.size() < MAX_CUTS;)
            --at, add(at, at);
    } else {
        std::size_t const low = prefix > 0 ? left_tight : left_wide;
        add(left_wide, right_wide);
        add(low, right_wide);
        add(left_wide, right_tight);
        add(low, right_tight);
    }
    return cuts;
}

// One edit's place in the Markdown: where its typed text may go, and in which forms;
// for text typed between two characters with markers between them, those markers.
struct EditPlace {
    std::vector<Cut> cuts;
    TypedForms forms;
    std::optional<Cut> markers;
};

// The markers between the two characters around text typed between them; none where
// the edit removed text or nothing stands between them.
std::optional<Cut> markers_of(text_edits::Edit const& edit, std::string_view before, std::string_view source, Placements const& placed)
{
    if (edit.removed_begin != edit.removed_end || edit.removed_begin == 0)
        return std::nullopt;
    std::size_t const low = placed[previous_char(before, edit.removed_begin)].end;
    // At the text's end the markers end before the line break that may end the block.
    std::size_t const high = edit.removed_end < before.size() ? placed[edit.removed_end].begin : source.find_last_not_of(" \t\r\n") + 1;
    if (low >= high)
        return std::nullopt;
    return Cut(low, high);
}

// The Markdown with each edit's typed text in the form `choice` gives it, at the cut
// that gives.
struct Choice {
    std::string const* typed;
    Cut cut;
};
std::string assembled(std::string_view source, std::span<Choice const> choices)
{
    std::size_t size = source.size();
    for (auto const& c : choices)
        size += c.typed->size();
    // With room for the line break and the blank lines the writer puts after it: a note
    // of this one block is then written in this string without growing it.
    constexpr std::size_t ROOM_AFTER = 64;
    std::string markdown;
    markdown.reserve(size + ROOM_AFTER);
    std::size_t at = 0;
    for (auto const& c : choices) {
        markdown += source.substr(at, c.cut.first - at);
        markdown += *c.typed;
        at = c.cut.second;
    }
    markdown += source.substr(at);
    return markdown;
}

// Whether the block's text written anew reads back as it, white space and all.
bool reads_back_written_anew(Block const& block)
{
    Block paragraph;
    paragraph.kind = BlockKind::paragraph();
    paragraph.text = block.text;
    paragraph.spans = block.spans;
    auto const blocks = read_back(inline_::write_spans(paragraph, {}));
    return blocks.size() == 1 && blocks.front()->text == block.text && blocks.front()->spans == block.spans;
}

// Whether a reading near the block is taken where the block written anew reads back
// whole: not for the block's one edit, but for each of several, whose others would be
// written anew with it.
enum class Near : std::uint8_t {
    UnlessWrittenAnew,
    Taken,
};

// The first form of the typed text, at the first cut, that reads back as the block;
// else the first that does but for white space, as `near` says.
std::optional<std::string> search(EditPlace& place, std::string_view source, Block const& block, Checker const& checker, Near near_taken)
{
    std::optional<std::string> near;
    for (std::size_t k = 0; std::string const* typed = place.forms.at(k); ++k) {
        for (auto const& cut : place.cuts) {
            Choice const choice { typed, cut };
            std::string markdown = assembled(source, std::span(&choice, 1));
            Reading const reading = checker.reading(markdown, block);
            if (reading == Reading::Exact)
                return markdown;
            if (reading == Reading::ButWhiteSpace && !near)
                near = std::move(markdown);
        }
    }
    if (place.markers) {
        std::string_view const markers = source.substr(place.markers->first, place.markers->second - place.markers->first);
        for (std::string const& typed : place.forms.across(markers)) {
            Choice const choice { &typed, *place.markers };
            std::string markdown = assembled(source, std::span(&choice, 1));
            Reading const reading = checker.reading(markdown, block);
            if (reading == Reading::Exact)
                return markdown;
            if (reading == Reading::ButWhiteSpace && !near)
                near = std::move(markdown);
        }
    }
    if (near && near_taken == Near::UnlessWrittenAnew && reads_back_written_anew(block))
        return std::nullopt;
    return near;
}

// `a`'s text and spans before `a_end`, then `b`'s from `b_from` on, in `a`'s kind.
Block joined(Block const& a, std::size_t a_end, Block const& b, std::size_t b_from)
{
    Block out;
    out.kind = a.kind;
    out.depth = a.depth;
    out.info = a.info;
    out.text = a.text.substr(0, a_end);
    out.text += std::string_view(b.text).substr(b_from);
    out.spans = spans_between(a, 0, a_end);
    std::ranges::move(spans_between(b, b_from, b.text.size()), std::back_inserter(out.spans));
    Span::normalize(out);
    return out;
}

// The Markdown of `block` from that of `origin` (`source`), its edits made one after
// another: each typed text is read back in its place with the edits before it made
// and those after it not yet, so that one in a style of its own leaves the others
// and the text between them as they were written. From an edit that no form reads
// back in, the rest are one edit.
std::optional<std::string> spliced_one_by_one(Block const& block, Block const& origin, std::string_view source, std::span<text_edits::Edit const> edits,
    std::string_view continuation, doc::LineEnding ending, Checker const& checker)
{
    std::string markdown(source);
    Block state = origin;
    // How much longer the text before the next edit is than in the origin.
    std::ptrdiff_t shift = 0;
    for (std::size_t k = 0; k < edits.size(); ++k) {
        bool const last = k + 1 == edits.size();
        auto const at = [&](std::size_t offset) { return static_cast<std::size_t>(static_cast<std::ptrdiff_t>(offset) + shift); };
        text_edits::Edit const edit { at(edits[k].removed_begin), at(edits[k].removed_end), edits[k].typed_begin, edits[k].typed_end };
        Block next = last ? block : joined(block, edit.typed_end, state, edit.removed_end);
        auto const placed = Placements::of(state, markdown, text_start(state, markdown), std::span(&edit, 1));
        std::optional<std::string> found;
        if (placed) {
            EditPlace place { cuts_of(edit, state.text, markdown, *placed), TypedForms(next, edit, continuation, ending), markers_of(edit, state.text, markdown, *placed) };
            found = search(place, markdown, next, checker, Near::Taken);
        }
        if (!found) {
            text_edits::Edit const rest { edit.removed_begin, at(edits.back().removed_end), edit.typed_begin, edits.back().typed_end };
            auto const placed_rest = Placements::of(state, markdown, text_start(state, markdown), std::span(&rest, 1));
            if (!placed_rest)
                return std::nullopt;
            EditPlace place { cuts_of(rest, state.text, markdown, *placed_rest), TypedForms(block, rest, continuation, ending), markers_of(rest, state.text, markdown, *placed_rest) };
            return search(place, markdown, block, checker, Near::UnlessWrittenAnew);
        }
        markdown = std::move(*found);
        shift += static_cast<std::ptrdiff_t>(edit.typed_end - edit.typed_begin) - static_cast<std::ptrdiff_t>(edit.removed_end - edit.removed_begin);
        state = std::move(next);
    }
    return markdown;
}

}

std::optional<std::string> spliced(Block const& block, Block const& origin, std::string_view definitions, doc::LineEnding ending)
{
    std::string_view const source = doc::text_of(origin.source_markdown);
    std::string_view const before = origin.text;
    if (source.empty() || before.empty() || !same_kind(block.kind, origin.kind) || block.depth != origin.depth)
        return std::nullopt;
    if (block.kind.is(BlockKind::Tag::Raw) || block.kind.is(BlockKind::Tag::Divider))
        return std::nullopt;
    if (block.kind.is(BlockKind::Tag::Code) && !doc::same_text(block.info, origin.info))
        return std::nullopt;

    auto const edits = text_edits::edits(origin, block);
    Checker const checker(definitions);
    // Found once per block as read: its Markdown and the definitions do not change
    // between writes, while the text written anew is read back at every one.
    if (!origin.reads_alone.found(definitions)) {
        if (!checker.reads_as(source, origin))
            return std::nullopt;
        origin.reads_alone.keep(definitions);
    }
    if (edits.empty())
        return std::string(source);
    auto const placed = Placements::of(origin, source, text_start(block, source), edits);
    if (!placed)
        return std::nullopt;
    std::string const continuation = continuation_of(source, (*placed)[0].begin);

    // Every edit first goes in its plainest form at its first cut, which is read back
    // once for all of them.
    std::vector<EditPlace> places;
    places.reserve(edits.size());
    std::vector<Choice> first;
    for (auto const& edit : edits) {
        places.push_back({ cuts_of(edit, before, source, *placed), TypedForms(block, edit, continuation, ending), markers_of(edit, before, source, *placed) });
        if (places.back().cuts.empty())
            return std::nullopt;
        first.push_back({ places.back().forms.at(0), places.back().cuts.front() });
    }
    std::string markdown = assembled(source, first);
    if (checker.reads_as(markdown, block))
        return markdown;
    // Else the other forms and cuts are tried, each read back.
    if (places.size() == 1)
        return search(places.front(), source, block, checker, Near::UnlessWrittenAnew);
    return spliced_one_by_one(block, origin, source, edits, continuation, ending, checker);
}

namespace {

// A line of spaces, tabs and quote marks alone, between the blocks of one entry.
bool is_blank_line(std::string_view line)
{
    return line.find_first_not_of(" \t>\r") == std::string_view::npos;
}

// The end of the line that holds `at`, before its line feed.
std::size_t line_end(std::string_view text, std::size_t at)
{
    return std::min(text.find('\n', at), text.size());
}

bool opens_fence(std::string_view line)
{
    std::size_t const first = line.find_first_not_of(" \t>");
    return first != std::string_view::npos && (line.substr(first).starts_with("```") || line.substr(first).starts_with("~~~"));
}

}

std::optional<std::vector<EntryPart>> entry_parts(std::string_view markdown, std::span<doc::SharedBlock const> blocks)
{
    std::vector<EntryPart> parts;
    std::size_t cursor = 0;
    for (std::size_t k = 0; k < blocks.size(); ++k) {
        Block const& block = *blocks[k];
        if (block.text.empty() || block.kind.is(BlockKind::Tag::Raw) || block.kind.is(BlockKind::Tag::Divider))
            return std::nullopt;
        // Past the blank lines after the block before.
        std::size_t start = cursor;
        while (k > 0 && start < markdown.size()) {
            std::size_t const end = line_end(markdown, start);
            if (!is_blank_line(markdown.substr(start, end - start)))
                break;
            start = end + 1;
        }
        if (start >= markdown.size())
            return std::nullopt;
        std::string_view const first_line = markdown.substr(start, line_end(markdown, start) - start);
        bool const fenced = block.kind.is(BlockKind::Tag::Code) && opens_fence(first_line);
        std::size_t const text_from = fenced ? line_end(markdown, start) + 1 : start;
        std::size_t const wanted[] { 0, previous_char(block.text, block.text.size()) };
        auto const placed = placed_characters(block, markdown, std::min(text_from, markdown.size()), wanted);
        if (!placed)
            return std::nullopt;
        // The text starts on the block's first line (after a fence, on the next one).
        if (placed->front().begin > line_end(markdown, text_from))
            return std::nullopt;
        std::size_t end = line_end(markdown, placed->back().end - 1);
        if (fenced) {
            if (end >= markdown.size() || !opens_fence(markdown.substr(end + 1, line_end(markdown, end + 1) - end - 1)))
                return std::nullopt;
            end = line_end(markdown, end + 1);
        }
        parts.push_back({ markdown.substr(start, end - start), markdown.substr(cursor, start - cursor) });
        cursor = end;
    }
    if (markdown.substr(cursor).find_first_not_of(" \t\r\n") != std::string_view::npos)
        return std::nullopt;
    return parts;
}

}
