#include "note/markdown/splice.hpp"

#include "commonmark/chars.hpp"
#include "note/markdown.hpp"
#include "note/markdown/inline.hpp"

#include <algorithm>
#include <vector>

namespace note::markdown::splice {

using doc::Block;
using doc::BlockKind;
using doc::Span;

namespace {

// The splices tried around one edit: the cut points between the text's characters
// where markers may stand, in both orders, are few; further in a long run of markers
// (a link's destination) the block is written anew instead.
constexpr std::size_t MAX_CUTS = 12;

bool is_continuation_byte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The span over each byte of the text.
std::vector<Span const*> span_per_byte(Block const& block)
{
    std::vector<Span const*> out;
    out.reserve(block.text.size());
    for (auto const& span : block.spans)
        out.insert(out.end(), span.len, &span);
    // Spans always cover the text; a model that lost that has no styles to compare.
    static Span const plain;
    out.resize(block.text.size(), &plain);
    return out;
}

// Where the bytes of a character of the text stand in the Markdown it was read from.
struct Placed {
    std::size_t begin { 0 };
    std::size_t end { 0 };
};

// The Markdown of each character of the block's text, read from `source`: the
// character itself, escaped, or as a character reference, and a space of a code span
// as the line break it was read from; what lies between (markers, escapes of other
// characters, line openings, destinations) belongs to no character. Indexed by the
// first byte of each character; none where a character is not found.
std::optional<std::vector<Placed>> placed_characters(Block const& block, std::string_view source, std::size_t from)
{
    std::string_view const text = block.text;
    auto const styles = span_per_byte(block);
    std::vector<Placed> placed(text.size());
    std::size_t j = from;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t len = 1;
        while (i + len < text.size() && is_continuation_byte(text[i + len]))
            ++len;
        std::string_view const ch = text.substr(i, len);
        while (true) {
            if (j >= source.size())
                return std::nullopt;
            std::string_view const rest = source.substr(j);
            if (rest.starts_with(ch)) {
                placed[i] = { j, j + len };
                break;
            }
            if (ch == " " && styles[i]->code && (rest[0] == '\n' || rest[0] == '\r')) {
                placed[i] = { j, j + (rest.starts_with("\r\n") ? 2 : 1) };
                break;
            }
            if (rest.size() > 1 && rest[0] == '\\' && rest.substr(1).starts_with(ch) && len == 1 && commonmark::chars::is_ascii_punctuation(ch[0])) {
                placed[i] = { j, j + 2 };
                break;
            }
            if (rest[0] == '&') {
                if (auto const ref = commonmark::chars::reference(source, j)) {
                    std::string decoded;
                    ref->append_to(decoded);
                    if (decoded == ch) {
                        placed[i] = { j, ref->end };
                        break;
                    }
                }
            }
            ++j;
        }
        j = placed[i].end;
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
// alone as it read in its list.
std::string dedented(std::string_view markdown, Block const& block)
{
    std::size_t indent = markdown.find_first_not_of(' ');
    if (block.depth == 0 || indent == 0 || indent == std::string_view::npos || markdown[indent] == '\t')
        return std::string(markdown);
    constexpr std::size_t CODE_INDENT = 4;
    std::string_view const rest = markdown.substr(indent);
    if (block.kind.is(BlockKind::Tag::Code) && !rest.starts_with("```") && !rest.starts_with("~~~")) {
        if (indent < CODE_INDENT)
            return std::string(markdown);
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

class Checker {
public:
    explicit Checker(std::string_view definitions)
        : m_definitions(definitions)
        , m_definition_blocks(definitions.empty() ? 0 : parse(definitions).blocks.size())
    {
    }

    // Whether `markdown` alone, with the note's link definitions, reads as `want`.
    bool reads_as(std::string_view markdown, Block const& want) const
    {
        std::string text = dedented(markdown, want);
        if (!m_definitions.empty()) {
            text += "\n\n";
            text += m_definitions;
        }
        auto const model = parse(text);
        if (model.blocks.size() != 1 + m_definition_blocks)
            return false;
        Block const& got = *model.blocks.front();
        return same_kind(got.kind, want.kind) && got.text == want.text && got.spans == want.spans && got.info_text() == want.info_text();
    }

private:
    std::string_view m_definitions;
    std::size_t m_definition_blocks;
};

// The white space a typed line break continues with: the opening of the block's first
// line with its quote marks kept and everything else (markers, a task box) as spaces.
std::string continuation_of(std::string_view source, std::size_t text_begin)
{
    std::string_view const opening = source.substr(0, std::min(text_begin, source.find('\n')));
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

// The typed text and its spans as a block of their own, without the emphasis it
// shares with the text on both sides, inside which it goes.
Block typed_block(Block const& block, std::size_t from, std::size_t to, Span const* left, Span const* right)
{
    Block typed;
    typed.kind = BlockKind::paragraph();
    typed.text = block.text.substr(from, to - from);
    std::size_t at = 0;
    for (auto const& span : block.spans) {
        std::size_t const begin = std::max(at, from);
        std::size_t const end = std::min<std::size_t>(at + span.len, to);
        if (begin < end) {
            Span part = span;
            part.len = end - begin;
            auto const shared = [&](bool Span::*flag) { return left && right && left->*flag && right->*flag; };
            part.bold = part.bold && !shared(&Span::bold);
            part.italic = part.italic && !shared(&Span::italic);
            part.strikethrough = part.strikethrough && !shared(&Span::strikethrough);
            typed.spans.push_back(std::move(part));
        }
        at += span.len;
    }
    Span::normalize(typed);
    return typed;
}

// The forms the typed text is tried in, plainest first: as typed with the marks that
// open inline Markdown escaped, as typed, its styles marked inside those it shares
// with its neighbours and then on their own, and with every mark escaped.
std::vector<std::string> typed_forms(Block const& block, std::size_t from, std::size_t to, std::string_view continuation, doc::LineEnding ending)
{
    std::string_view const text = std::string_view(block.text).substr(from, to - from);
    std::vector<std::string> forms;
    forms.push_back(with_ending(escaped(text, false), continuation, ending));
    forms.push_back(with_ending(text, continuation, ending));
    if (!text.empty()) {
        auto const spans = span_per_byte(block);
        Span const* left = from > 0 ? spans[from - 1] : nullptr;
        Span const* right = to < spans.size() ? spans[to] : nullptr;
        for (Block const& typed : { typed_block(block, from, to, left, right), typed_block(block, from, to, nullptr, nullptr) }) {
            std::string written = inline_::write_spans(typed, {});
            if (!written.empty())
                forms.push_back(with_ending(written, continuation, ending));
        }
    }
    forms.push_back(with_ending(escaped(text, true), continuation, ending));
    // Each form once, in its first place.
    std::vector<std::string> unique;
    for (auto& form : forms)
        if (std::find(unique.begin(), unique.end(), form) == unique.end())
            unique.push_back(std::move(form));
    return unique;
}

}

std::optional<std::string> spliced(Block const& block, Block const& origin, std::string_view definitions, doc::LineEnding ending)
{
    std::string_view const source = doc::text_of(origin.source_markdown);
    std::string_view const before = origin.text;
    std::string_view const after = block.text;
    if (source.empty() || before.empty() || !same_kind(block.kind, origin.kind) || block.depth != origin.depth)
        return std::nullopt;
    if (block.kind.is(BlockKind::Tag::Raw) || block.kind.is(BlockKind::Tag::Divider))
        return std::nullopt;
    if (block.kind.is(BlockKind::Tag::Code) && !doc::same_text(block.info, origin.info))
        return std::nullopt;

    // The text both share at the start and at the end, styles included.
    auto const styles_before = span_per_byte(origin);
    auto const styles_after = span_per_byte(block);
    std::size_t const shorter = std::min(before.size(), after.size());
    std::size_t prefix = 0;
    while (prefix < shorter && before[prefix] == after[prefix] && styles_before[prefix]->same_style(*styles_after[prefix]))
        ++prefix;
    while (prefix > 0 && ((prefix < before.size() && is_continuation_byte(before[prefix])) || (prefix < after.size() && is_continuation_byte(after[prefix]))))
        --prefix;
    std::size_t suffix = 0;
    while (suffix < shorter - prefix && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix]
        && styles_before[before.size() - 1 - suffix]->same_style(*styles_after[after.size() - 1 - suffix]))
        ++suffix;
    while (suffix > 0 && is_continuation_byte(before[before.size() - suffix]))
        --suffix;
    std::size_t const removed_end = before.size() - suffix;
    std::size_t const typed_end = after.size() - suffix;

    Checker const checker(definitions);
    if (!checker.reads_as(source, origin))
        return std::nullopt;
    if (prefix == before.size() && prefix == after.size())
        return std::string(source);
    auto const placed = placed_characters(origin, source, text_start(block, source));
    if (!placed)
        return std::nullopt;

    // Cut points: right after the character before the edit, or right before the first
    // character it removed or kept after it, and between them where markers stand.
    std::size_t const first_begin = (*placed)[0].begin;
    std::size_t const left_tight = prefix > 0 ? (*placed)[previous_char(before, prefix)].end : 0;
    std::size_t const left_wide = prefix < before.size() ? (*placed)[prefix].begin : source.size();
    std::size_t const right_tight = removed_end < before.size() ? (*placed)[removed_end].begin : source.size();
    std::size_t const right_wide = removed_end > prefix ? (*placed)[previous_char(before, removed_end)].end : right_tight;
    std::vector<std::pair<std::size_t, std::size_t>> cuts;
    auto const add = [&](std::size_t from, std::size_t to) {
        if (from <= to && std::find(cuts.begin(), cuts.end(), std::pair(from, to)) == cuts.end() && cuts.size() < MAX_CUTS)
            cuts.emplace_back(from, to);
    };
    if (prefix == removed_end) {
        // Typed text alone goes in at one point of the markers between two characters.
        std::size_t const low = prefix > 0 ? left_tight : 0;
        std::size_t const high = right_tight;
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

    std::string const continuation = continuation_of(source, first_begin);
    for (std::string const& typed : typed_forms(block, prefix, typed_end, continuation, ending)) {
        for (auto const& [from, to] : cuts) {
            std::string markdown;
            markdown.reserve(from + typed.size() + source.size() - to);
            markdown += source.substr(0, from);
            markdown += typed;
            markdown += source.substr(to);
            if (checker.reads_as(markdown, block))
                return markdown;
        }
    }
    return std::nullopt;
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
        auto const placed = placed_characters(block, markdown, std::min(text_from, markdown.size()));
        if (!placed)
            return std::nullopt;
        // The text starts on the block's first line (after a fence, on the next one).
        if ((*placed)[0].begin > line_end(markdown, text_from))
            return std::nullopt;
        std::size_t end = line_end(markdown, (*placed)[previous_char(block.text, block.text.size())].end - 1);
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
