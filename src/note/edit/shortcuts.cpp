/*
 * Turns typed Markdown markers into formatting. apply_block_shortcut reacts to a single space and
 * compares the text before it with the block markers; apply_inline_shortcut looks at the character
 * before the caret and passes on to emphasis, link or wiki_link. Those three check all their
 * conditions first and return none with the model untouched. After that they delete the markers
 * from the back, so that earlier offsets stay valid, and style the range that remains; an image is
 * the exception and keeps its source text.
 */
#include "note/edit/shortcuts.hpp"

#include "base/ascii.hpp"
#include "note/doc/styleable.hpp"
#include "unicode/properties.hpp"
#include "unicode/utf8.hpp"

#include <algorithm>

namespace note::edit {

namespace {

using doc::Block;
using doc::BlockKind;
using doc::DocModel;
using doc::DocPos;
using doc::Span;
using Flag = InlineShortcut::Flag;
using Tag = BlockKind::Tag;

using base::is_ascii_digit;

std::optional<BlockKind> numbered_marker(std::string_view prefix)
{
    // One to nine digits and a delimiter, so the sum below cannot overflow; "12)" gives the start
    // 12 and the delimiter ')'.
    if (prefix.size() < 2 || prefix.size() > 10)
        return std::nullopt;
    char const delimiter = prefix.back();
    std::string_view const digits = prefix.substr(0, prefix.size() - 1);
    if ((delimiter != '.' && delimiter != ')') || !std::all_of(digits.begin(), digits.end(), is_ascii_digit))
        return std::nullopt;
    std::uint64_t start = 0;
    for (char c : digits)
        start = start * 10 + static_cast<std::uint64_t>(c - '0');
    return BlockKind::numbered(start, delimiter);
}

// The prefix comes without the space typed after it. One to six '#' give the heading level, so
// "###" is level 3; seven fall through to numbered_marker, which refuses them.
std::optional<BlockKind> paragraph_marker(std::string_view prefix)
{
    if (prefix == "-" || prefix == "*" || prefix == "+")
        return BlockKind::bullet(prefix[0]);
    if (prefix == ">")
        return BlockKind::quote();
    if (prefix == "[]" || prefix == "[ ]" || prefix == "-[]" || prefix == "- [ ]")
        return BlockKind::todo('-', false);
    if (prefix == "[x]" || prefix == "- [x]")
        return BlockKind::todo('-', true);
    if (!prefix.empty() && prefix.size() <= 6 && prefix.find_first_not_of('#') == std::string_view::npos)
        return BlockKind::heading(static_cast<std::uint8_t>(prefix.size()));
    return numbered_marker(prefix);
}

// Typing "- " has already made the paragraph a bullet by the time "[ ]" follows, so a bullet
// accepts the box too and passes its own marker on.
std::optional<BlockKind> block_marker(Block const& block, std::string_view prefix)
{
    if (block.kind.is(Tag::Paragraph))
        return paragraph_marker(prefix);
    if (block.kind.is(Tag::Bullet) && (prefix == "[ ]" || prefix == "[]"))
        return BlockKind::todo(block.kind.marker, false);
    return std::nullopt;
}

// `at` is a copy here, because decode_utf8 advances the position it is given; the loops in these
// functions rely on that.
bool is_space_at(std::string_view text, std::size_t at)
{
    return unicode::is_white_space(unicode::decode_utf8(text, at));
}

// The character that ends at `end` (above 0).
char32_t char_before(std::string_view text, std::size_t end)
{
    // Steps back over the trailing bytes of a UTF-8 character: for a two-byte character ending at
    // 2, `at` goes from 1 to 0.
    std::size_t at = end - 1;
    while (at > 0 && !unicode::is_char_boundary(text, at))
        --at;
    return unicode::decode_utf8(text, at);
}

bool only_white_space(std::string_view text)
{
    std::size_t at = 0;
    while (at < text.size()) {
        if (!unicode::is_white_space(unicode::decode_utf8(text, at)))
            return false;
    }
    return true;
}

bool has_code_or_raw(Block const& block, std::uint64_t start, std::uint64_t end, bool or_link)
{
    auto const spans = spans_between(block, start, end);
    return std::any_of(spans.begin(), spans.end(), [&](Span const& s) { return s.style.code || s.style.raw || (or_link && s.style.link); });
}

template<typename Change>
void change_range(DocModel& model, std::uint64_t block, std::uint64_t start, std::uint64_t end, Change&& change)
{
    if (start < end)
        doc::change_piece_spans(model, { { block, start, end } }, change);
}

// The length of the run must match exactly: three '*' or a single '~' give no style.
std::optional<std::pair<std::size_t, Flag>> emphasis_style(char m, std::size_t r)
{
    if ((m == '*' || m == '_') && r == 1)
        return std::pair { r, Flag::Italic };
    if ((m == '*' || m == '_') && r == 2)
        return std::pair { r, Flag::Bold };
    if (m == '~' && r == 2)
        return std::pair { r, Flag::Strikethrough };
    if (m == '`' && r == 1)
        return std::pair { r, Flag::Code };
    return std::nullopt;
}

// Counts the `m` characters that end at `end` without going below `floor`: "a**" with `end` at 3
// gives 2.
std::size_t run_before(std::string_view text, std::size_t end, std::size_t floor, char m)
{
    std::size_t r = 0;
    while (end - r > floor && text[end - r - 1] == m)
        ++r;
    return r;
}

void set_flag(Span& span, Flag flag)
{
    switch (flag) {
    case Flag::Bold:
        span.style.bold = true;
        break;
    case Flag::Italic:
        span.style.italic = true;
        break;
    case Flag::Strikethrough:
        span.style.strikethrough = true;
        break;
    case Flag::Code:
        span.style.code = true;
        break;
    case Flag::None:
        break;
    }
}

std::optional<InlineShortcut> emphasis(DocModel& model, DocPos caret, std::size_t s)
{
    Block const& block = *model.blocks[caret.block];
    std::string_view const text = block.text;
    std::size_t const c = caret.offset;
    char const m = text[c - 1];
    auto const style = emphasis_style(m, run_before(text, c, 0, m));
    if (!style)
        return std::nullopt;
    auto const [r, flag] = *style;
    if (c - r <= s)
        return std::nullopt;
    std::optional<std::size_t> opener;
    // Looks back for a run of exactly the same length and jumps over other runs whole. In "**a*"
    // the closing run is 1 and the opening one 2, so nothing happens until the second '*' is
    // typed; then "**a**" matches with the opener at 0.
    std::size_t at = c - r;
    while (at > s) {
        if (text[at - 1] != m) {
            --at;
            continue;
        }
        std::size_t const run = run_before(text, at, s, m);
        if (run == r) {
            opener = at - run;
            break;
        }
        at -= run;
    }
    if (!opener)
        return std::nullopt;
    std::size_t const o = *opener;
    std::string_view const content = text.substr(o + r, c - r - (o + r));
    if (content.empty() || only_white_space(content))
        return std::nullopt;
    // White space just inside either marker rules out emphasis, while code may begin or end with
    // it.
    if (flag != Flag::Code && (is_space_at(content, 0) || unicode::is_white_space(char_before(content, content.size()))))
        return std::nullopt;
    // An underscore inside a word opens nothing, so snake_case_ stays as typed.
    if (m == '_' && o > 0 && unicode::is_alphanumeric(char_before(text, o)))
        return std::nullopt;
    // Markers that already lie in code or verbatim text are literal characters.
    if (has_code_or_raw(block, o, o + r, false) || has_code_or_raw(block, c - r, c, false))
        return std::nullopt;
    Block& writable = doc::block_mut(model.blocks, caret.block);
    // For "**a**", c is 5 and r is 2: bytes 3 to 5 go, then 0 to 2, and the "a" left from 0 to c -
    // 2 * r = 1 takes the style.
    writable.delete_text(c - r, c);
    writable.delete_text(o, o + r);
    // Bold and italic keep the delimiter they were typed with, which the writer writes again.
    change_range(model, caret.block, o, c - 2 * r, [flag, m](Span& span) {
        set_flag(span, flag);
        if (flag == Flag::Italic)
            span.style.underscore = m == '_';
        if (flag == Flag::Bold)
            span.style.bold_underscore = m == '_';
    });
    return InlineShortcut { { caret.block, c - 2 * r }, flag };
}

std::optional<InlineShortcut> link(DocModel& model, DocPos caret, std::size_t s)
{
    Block const& block = *model.blocks[caret.block];
    std::string_view const text = block.text;
    std::size_t const c = caret.offset;
    std::string_view const line = text.substr(s, c - 1 - s);
    std::size_t const q_in_line = line.rfind("](");
    if (q_in_line == std::string_view::npos)
        return std::nullopt;
    std::size_t const q = s + q_in_line;
    std::string_view const target = text.substr(q + 2, c - 1 - (q + 2));
    if (target.empty())
        return std::nullopt;
    for (std::size_t at = 0; at < target.size();) {
        if (unicode::is_white_space(unicode::decode_utf8(target, at)))
            return std::nullopt;
    }
    std::size_t const b_in_line = text.substr(s, q - s).rfind('[');
    if (b_in_line == std::string_view::npos)
        return std::nullopt;
    std::size_t const b = s + b_in_line;
    std::string_view const label = text.substr(b + 1, q - (b + 1));
    // A '!' before the bracket makes it an image: the source stays in the text, marked raw with
    // the other styles off, and the caret does not move. Unlike a link, it may have an empty
    // label.
    if (b > 0 && text[b - 1] == '!') {
        if (label.find(']') != std::string_view::npos || has_code_or_raw(block, b - 1, c, true))
            return std::nullopt;
        change_range(model, caret.block, b - 1, c, [](Span& span) {
            span.style.bold = span.style.italic = span.style.strikethrough = span.style.code = false;
            span.style.raw = true;
        });
        return InlineShortcut { caret, Flag::None };
    }
    // "[[" is left to wiki_link, and a range that already holds a link does not become another
    // one.
    if (label.empty() || only_white_space(label) || label.find(']') != std::string_view::npos
        || (b > 0 && text[b - 1] == '[') || has_code_or_raw(block, b, c, true))
        return std::nullopt;
    // Made before the deletes, since target is a view into the text they change.
    doc::SharedText const shared = doc::share(std::string(target));
    Block& writable = doc::block_mut(model.blocks, caret.block);
    // For "[a](b)", b is 0, q is 2 and c is 6: "](b)" goes, then "[", leaving "a" from 0 to q - 1
    // = 1.
    writable.delete_text(q, c);
    writable.delete_text(b, b + 1);
    change_range(model, caret.block, b, q - 1, [&](Span& span) { span.style.link = shared; });
    return InlineShortcut { { caret.block, q - 1 }, Flag::None };
}

// "]]" closing "[[" and a note's name (and "|" and a label) on the line: the text
// becomes a link to that note, as it reads when the note is read again.
std::optional<InlineShortcut> wiki_link(DocModel& model, DocPos caret, std::size_t s)
{
    Block const& block = *model.blocks[caret.block];
    std::string_view const text = block.text;
    std::size_t const c = caret.offset;
    if (c < s + 2 || text.substr(c - 2, 2) != "]]")
        return std::nullopt;
    std::size_t const open_in_line = text.substr(s, c - 2 - s).rfind("[[");
    if (open_in_line == std::string_view::npos)
        return std::nullopt;
    std::size_t const b = s + open_in_line;
    std::string_view const inside = text.substr(b + 2, c - 2 - (b + 2));
    // The first bar divides name and label; without a bar the name is its own label.
    std::size_t const bar = inside.find('|');
    std::string_view const name = inside.substr(0, bar);
    std::string_view const label = bar == std::string_view::npos ? name : inside.substr(bar + 1);
    if (name.empty() || only_white_space(name) || label.empty() || only_white_space(label)
        || inside.find_first_of("[]") != std::string_view::npos || (b > 0 && text[b - 1] == '[') || has_code_or_raw(block, b, c, true))
        return std::nullopt;
    // The target keeps the opening "[[" and leaves the label out.
    doc::SharedText const target = doc::share("[[" + std::string(name));
    std::size_t const label_at = bar == std::string_view::npos ? b + 2 : b + 2 + bar + 1;
    Block& writable = doc::block_mut(model.blocks, caret.block);
    // In "[[Note|me]]", c is 11 and label_at is 7: "]]" goes, then "[[Note|", leaving "me" from 0
    // to 2.
    writable.delete_text(c - 2, c);
    writable.delete_text(b, label_at);
    std::size_t const end = b + label.size();
    change_range(model, caret.block, b, end, [&](Span& span) { span.style.link = target; });
    return InlineShortcut { { caret.block, end }, Flag::None };
}

}

DocPos apply_block_shortcut(DocModel& model, doc::DocSelection selection, std::string_view text, doc::SpanStyle const& style)
{
    DocPos const start = selection.start();
    model.delete_range(start, selection.end());
    if (text != " ")
        return model.insert_text(start.block, start.offset, text, style);
    Block const& block = *model.blocks[start.block];
    // The marker has to fill the block from its first byte to the caret, while text after the
    // caret is kept: a space typed between "##" and "Title" makes a level 2 heading "Title".
    std::string_view const prefix = std::string_view(block.text).substr(0, start.offset);
    auto const kind = block_marker(block, prefix);
    if (!kind)
        return model.insert_text(start.block, start.offset, text, style);
    Block& writable = doc::block_mut(model.blocks, start.block);
    writable.delete_text(0, start.offset);
    writable.set_kind(*kind);
    // A quote or heading goes to the top level; a list marker keeps the paragraph's depth.
    if (kind->is(Tag::Quote) || kind->is(Tag::Heading))
        writable.depth = 0;
    return { start.block, 0 };
}

std::optional<InlineShortcut> apply_inline_shortcut(DocModel& model, DocPos caret)
{
    Block const& block = *model.blocks[caret.block];
    // At offset 0 there is no character before the caret, and caret.offset - 1 would wrap.
    if (block.kind.is(Tag::Code) || block.kind.is(Tag::Raw) || block.kind.is(Tag::Divider) || caret.offset == 0)
        return std::nullopt;
    std::string_view const text = block.text;
    // Both markers have to lie on the caret's line, so s bounds the search for the opening one.
    std::size_t const feed = text.rfind('\n', caret.offset - 1);
    std::size_t const s = feed == std::string_view::npos ? 0 : feed + 1;
    char const k = text[caret.offset - 1];
    if (k == '*' || k == '_' || k == '~' || k == '`')
        return emphasis(model, caret, s);
    if (k == ')')
        return link(model, caret, s);
    if (k == ']')
        return wiki_link(model, caret, s);
    return std::nullopt;
}

// Works on its own copy of the style and leaves the underscore choices as they were.
doc::SpanStyle without_flag(doc::SpanStyle style, InlineShortcut::Flag flag)
{
    switch (flag) {
    case Flag::Bold:
        style.bold = false;
        break;
    case Flag::Italic:
        style.italic = false;
        break;
    case Flag::Strikethrough:
        style.strikethrough = false;
        break;
    case Flag::Code:
        style.code = false;
        break;
    case Flag::None:
        break;
    }
    return style;
}

}
