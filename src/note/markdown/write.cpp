#include "note/markdown.hpp"

#include "note/alert.hpp"
#include "note/lines.hpp"
#include "note/markdown/inline.hpp"
#include "note/markdown/line_syntax.hpp"
#include "note/markdown/splice.hpp"
#include "note/parse.hpp"
#include "unicode/chars.hpp"

#include <algorithm>
#include <optional>
#include <utility>

namespace note::markdown {

using doc::Block;
using doc::BlockKind;
using doc::DocModel;
using doc::ParseSource;
using doc::SharedBlock;
using Tag = BlockKind::Tag;

namespace {

constexpr std::uint8_t MAX_HEADING_LEVEL = 6;

// How many items on in its list an item written anew makes room for.
constexpr std::size_t ITEMS_AHEAD = 8;

// ---- Blocks as written ----

// What a line of Markdown may hold and still be blank: spaces and tabs. Other white
// space (a form feed, an em space) is text the reader keeps.
bool is_blank_text(std::string_view text)
{
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// A block's text in Markdown, its later lines opening with `continuation`.
// The spaces and tabs that end each line of the block's text outside code and raw text
// (written as they stand), by line; empty for a line of white space alone, which the
// writer writes as a break.
std::vector<std::string_view> line_end_spaces(Block const& block)
{
    std::string_view const text = block.text;
    std::vector<bool> verbatim(text.size(), false);
    std::size_t at = 0;
    for (auto const& span : block.spans) {
        for (std::size_t k = at; k < std::min<std::size_t>(at + span.len, text.size()); ++k)
            verbatim[k] = span.style.code || span.style.raw;
        at += span.len;
    }
    std::vector<std::string_view> out;
    for (std::size_t line = 0; line <= text.size();) {
        std::size_t const end = std::min(text.find('\n', line), text.size());
        std::size_t from = end;
        while (from > line && (text[from - 1] == ' ' || text[from - 1] == '\t') && !verbatim[from - 1])
            --from;
        out.push_back(from == line ? std::string_view() : text.substr(from, end - from));
        line = end + 1;
    }
    return out;
}

// The written lines, as many as the text's, with the spaces typed at their ends, which
// the inline writer leaves out (they read as no text, two as a hard break): what is
// typed is written.
std::string with_line_end_spaces(std::string written, Block const& block)
{
    auto const spaces = line_end_spaces(block);
    if (std::all_of(spaces.begin(), spaces.end(), [](std::string_view s) { return s.empty(); }))
        return written;
    if (static_cast<std::size_t>(std::count(written.begin(), written.end(), '\n')) + 1 != spaces.size())
        return written;
    std::string out;
    out.reserve(written.size() + 16);
    std::size_t line = 0;
    for (char c : written) {
        if (c == '\n')
            out += spaces[line++];
        out += c;
    }
    out += spaces[line];
    return out;
}

std::string written_text(Block const& block, std::string_view continuation)
{
    std::string text = inline_::write_spans(block, continuation);
    if (text.empty() && !is_blank_text(block.text))
        return inline_::white_space_references(block.text, continuation);
    // A heading's line ends where a closing run of hashes would be read.
    if (block.kind.is(Tag::Heading) || text.empty())
        return text;
    return with_line_end_spaces(std::move(text), block);
}

// The white space that opens `text`, which the canonical form drops, written so that a
// reader keeps it: a line break as a hard one (later lines open with `continuation`),
// other white space as character references.
std::string opening_white_space(std::string_view text, std::string_view continuation)
{
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        auto const d = unicode::chars::decode(text, at);
        if (!unicode::chars::is_white_space(d.ch))
            break;
        out += d.ch == '\n' ? "\\\n" + std::string(continuation) : "&#" + std::to_string(static_cast<std::uint32_t>(d.ch)) + ';';
        at += d.len;
    }
    return out;
}

// A block's text that a reader would take for a blank line: spaces and tabs outside
// code spans, whose white space is their content.
bool is_blank_block(Block const& block)
{
    return is_blank_text(block.text) && std::none_of(block.spans.begin(), block.spans.end(), [](doc::Span const& span) { return span.style.code; });
}

bool is_written(Block const& block)
{
    // Kept Markdown is what the note holds, even where its text reads as blank
    // ("[](target)", a code span of spaces).
    if (block.source_markdown)
        return true;
    if (block.kind.is(Tag::Paragraph) || block.kind.is(Tag::Quote) || block.kind.is(Tag::Raw))
        return !is_blank_block(block);
    return true;
}

// Blank top-level paragraphs stand for extra blank lines and are counted instead.
bool counts_as_blank_line(Block const& block)
{
    return block.kind.is(Tag::Paragraph) && block.depth == 0 && !block.source_markdown && is_blank_block(block);
}

// A kind made without its marker (or with a stray one) still writes a list item.
char written_marker(BlockKind const& kind)
{
    return kind.marker == '*' || kind.marker == '+' ? kind.marker : '-';
}

char written_delimiter(BlockKind const& kind)
{
    return kind.delimiter == ')' ? ')' : '.';
}

// A "#" run that ends a heading's line after white space closes the heading and is
// not its text: its first "#" is escaped.
std::string escaped_closing_run(std::string text)
{
    std::size_t const run = text.find_last_not_of('#') + 1;
    if (run < text.size() && (run == 0 || text[run - 1] == ' ' || text[run - 1] == '\t'))
        text.insert(run, 1, '\\');
    return text;
}

// ---- The writer ----

struct Previous {
    std::uint64_t id { 0 };
    BlockKind kind;
    std::uint8_t depth { 0 };
    // A list item without text: a block inside it must begin on the next line, as
    // an item can begin with only one blank line.
    bool bare_item { false };
    // A list item, or verbatim text that opens one: what follows one level deeper is its.
    bool opens_item { false };
    // The depth of the deepest item it opens: verbatim text can open several on its line.
    std::uint8_t item_depth { 0 };
    // Written from the model, or moved, rather than as it was read.
    bool written_anew { false };
    // A list item without text written with its first child on its line: where that
    // line starts in the output, and how many items it opens before the child.
    std::optional<std::size_t> open_line;
    std::size_t open_items { 0 };
};

class Writer {
public:
    explicit Writer(DocModel const& model)
        : m_model(model)
    {
    }

    std::string run();

private:
    // `kept` is the Markdown the block is written as when it is written as read.
    void separator(Block const& block, std::optional<std::string_view> kept);
    // `gap`: the spaces between a list item's marker (or box) and its text. A block whose
    // line holds its parent's marker already (`line_open`) does not write `ind` there.
    void block_text(Block const& block, std::optional<std::uint64_t> number, std::string_view ind, std::size_t gap = 1, bool line_open = false);
    std::size_t indentation(Block const& block);
    std::string indentation_text(Block const& block, std::size_t width, std::string_view later_sibling = {}) const;
    std::string_view later_sibling_indent(std::size_t i) const;
    struct Opening {
        std::string ind;
        std::size_t gap { 1 };
        // For an item without text whose first child goes on its line, `gap` spaces past
        // its marker, the column of that child's marker, where this item's text starts.
        std::optional<std::size_t> child_column;
    };
    Opening item_written_opening(std::size_t i, std::optional<std::uint64_t> number, std::size_t width) const;
    bool child_can_join(std::size_t i) const;
    std::size_t past_blank_lines(std::size_t j) const;
    std::optional<std::size_t> code_after(std::size_t i, std::size_t parent) const;
    std::optional<std::size_t> held_text_column(std::size_t i) const;
    std::optional<std::size_t> outside_after(std::size_t i, std::size_t parent, std::size_t reach = ITEMS_AHEAD) const;
    bool continues_top_list(Block const& block) const;
    std::optional<std::string> placed_raw(std::string_view text, std::uint8_t depth, std::optional<std::uint32_t> item_column) const;
    std::size_t kept_entry_size(std::size_t i, bool renumbered) const;

    // Text as it was read goes out as it stands; the line breaks of the rest take the
    // note's own ending at the end. A gap's first line feed ends the line of the block
    // before it: unless that block stands before it as read, it is written anew too.
    void keep(std::string_view text);
    // Text kept whose end stands at `until` in the note as read.
    void keep(std::string_view text, char const* until);
    // The same for text of its own, taken whole when it opens the output (a note of
    // one long block is not copied again).
    void keep(std::string&& text, char const* until);
    std::optional<std::string> spliced(Block const& block);
    void keep_gap(std::string_view gap);
    std::string with_line_endings();

    DocModel const& m_model;
    std::string m_out;
    // The ranges of `m_out` written as they were read, in order.
    std::vector<std::pair<std::size_t, std::size_t>> m_kept;
    // Where the text last kept ends in the note as read.
    char const* m_kept_until { nullptr };
    std::vector<std::size_t> m_indents;
    // Per depth, the white space that opens the line of the last item there.
    std::vector<std::string> m_item_indents;
    // The columns of the items a written line opens, kept from line to line.
    std::vector<std::size_t> m_opened_columns;
    std::optional<Previous> m_previous;
    // The kind of the last item written at the top level while its list goes on.
    std::optional<BlockKind> m_top_item;
    std::uint64_t m_blanks { 0 };
    // The note's link definitions, gathered when an edited block is first spliced.
    std::optional<std::string> m_definitions;
};

// ---- Separators ----

bool memo_matches(ParseSource const& memo, std::optional<Previous> const& previous, std::uint64_t blanks)
{
    bool const same_previous = previous ? memo.prev_id == previous->id : !memo.prev_id.has_value();
    std::uint8_t const prev_kind = previous ? previous->kind.code_number() : doc::NO_KIND;
    std::uint8_t const prev_depth = previous ? previous->depth : 0;
    return same_previous && memo.blank_paragraphs == blanks && memo.prev_kind == prev_kind && memo.prev_depth == prev_depth;
}

// A list item's line that holds its marker alone, but for spaces and tabs (other white
// space is the item's text).
bool is_marker_alone(std::string_view line)
{
    line = lines::first_line(line);
    auto const item = item_opening(line, 0, 0);
    return item && item->text_at == line.size();
}

// A list item without text that opens a list under an item's line of text (or task
// box) must follow a blank line: directly under it, its marker would underline that
// line as a heading or continue it. Kept Markdown that goes on after the marker on its
// line, as "- 1. a" does, is no such line.
bool opens_list_under_text(Block const& block, std::optional<Previous> const& previous, std::optional<std::string_view> kept)
{
    if (!previous || !previous->kind.is_list_item() || block.depth <= previous->depth)
        return false;
    bool const bare = (block.kind.is(Tag::Bullet) || block.kind.is(Tag::Numbered)) && block.text.empty() && (!kept || is_marker_alone(*kept));
    return bare && (!previous->bare_item || previous->kind.is(Tag::Todo));
}

void Writer::separator(Block const& block, std::optional<std::string_view> kept)
{
    if (m_previous && m_previous->open_line)
        return;
    bool const after_blank_line = opens_list_under_text(block, m_previous, kept);
    if (block.source && memo_matches(*block.source, m_previous, m_blanks) && block.source->kind == block.kind.code_number()
        && block.source->depth == block.depth
        && (!after_blank_line || lines::count_breaks(doc::text_of(block.source->gap)) > 1)) {
        keep_gap(doc::text_of(block.source->gap));
        return;
    }
    if (!m_previous) {
        m_out.append(m_blanks, '\n');
        return;
    }
    if (m_blanks > 0 && continues_top_list(block)) {
        // Blank lines would not end the ordered list above, and it would number on.
        m_out += "\n\n";
        m_out += LIST_SEPARATOR;
        m_out.append(m_blanks + 1, '\n');
        return;
    }
    if (m_blanks > 0) {
        // Blank lines between an item without text and a block inside it keep the item
        // open only as far in as its text.
        std::size_t const in_item = m_previous->bare_item && block.depth > m_previous->depth && m_indents.size() > m_previous->depth
            ? m_indents[m_previous->depth]
            : 0;
        m_out += '\n';
        for (std::uint64_t k = 0; k <= m_blanks; ++k) {
            m_out.append(in_item, ' ');
            m_out += '\n';
        }
        return;
    }
    BlockKind const& p = m_previous->kind;
    BlockKind const& b = block.kind;
    if (after_blank_line) {
        m_out += "\n\n";
    } else if (m_previous->bare_item && block.depth > m_previous->depth && !b.is(Tag::Paragraph)) {
        m_out += '\n';
    } else if (p.is_list_item() && b.is_list_item()) {
        // A nested ordered list that does not start at 1 only reads as a list after a blank line.
        bool const loose = b.is_ordered() && b.start != 1 && block.depth > m_previous->depth;
        m_out += loose ? "\n\n" : "\n";
    } else if (p.is(Tag::Quote) && b.is(Tag::Quote) && m_previous->depth == block.depth && !alert::detect(block.text)) {
        // Quotes join into one; a callout starts its own, after a blank line below.
        m_out += "\n>\n";
    } else {
        m_out += "\n\n";
    }
}

// ---- Indentation and list openings ----

// Whether a reader would take the block, an ordered item at the top level, into the
// ordered list above it.
bool Writer::continues_top_list(Block const& block) const
{
    return block.depth == 0 && block.kind.is_ordered() && m_top_item && m_top_item->is_ordered()
        && written_delimiter(*m_top_item) == written_delimiter(block.kind);
}

std::size_t Writer::indentation(Block const& block)
{
    if (block.depth == 0) {
        if (!block.kind.is_list_item())
            m_indents.clear();
        return 0;
    }
    std::size_t const d = block.depth;
    // A block beside the items of its depth ends them: their text no longer holds what follows.
    if (!block.kind.is_list_item() && m_indents.size() > d)
        m_indents.resize(d);
    return m_indents.size() >= d ? m_indents[d - 1] : 2 * d;
}

// The white space that indents a block written anew to `width` columns: spaces, but a
// nested item keeps the tabs it was read with, and the white space the items beside it
// in its list have (the one before it as written, `later_sibling` as read), where they
// place its marker in the same list: at its parent's text or up to three columns past
// it, and left of the text of the item before it. So an item written anew among items
// indented further than its parent's text stands in their list, not under them.
std::string Writer::indentation_text(Block const& block, std::size_t width, std::string_view later_sibling) const
{
    std::size_t const d = block.depth;
    if (d == 0 || !block.kind.is_list_item())
        return std::string(width, ' ');
    std::size_t const limit = std::min(width + 4, m_indents.size() > d ? m_indents[d] : std::string_view::npos);
    std::string_view const own = block.source ? doc::text_of(block.source->indent) : std::string_view();
    std::string_view const sibling = m_item_indents.size() > d ? std::string_view(m_item_indents[d]) : std::string_view();
    for (std::string_view const read : { own, sibling, later_sibling }) {
        auto const [columns, bytes] = leading_white_space(read);
        bool const beside = read.data() != own.data() || read.find('\t') != std::string_view::npos;
        if (!read.empty() && beside && bytes == read.size() && columns >= width && columns < limit)
            return std::string(read);
    }
    return std::string(width, ' ');
}

// The indentation, as read, of the next list item at the depth of the item at `i` in
// its list, when one follows before the list ends.
std::string_view Writer::later_sibling_indent(std::size_t i) const
{
    std::uint8_t const d = m_model.blocks[i]->depth;
    for (std::size_t j = i + 1; j < m_model.blocks.size(); ++j) {
        Block const& next = *m_model.blocks[j];
        if (next.depth > d)
            continue;
        if (next.depth < d || !next.kind.is_list_item() || !next.source)
            return {};
        return doc::text_of(next.source->indent);
    }
    return {};
}

// The column of a line of verbatim text at `own` as read, past the text of its item at
// `item_column`, against that item's text written at `parent`; lines left of it, and
// those whose item is not known, keep their own.
std::size_t column_against_item(std::size_t own, std::optional<std::uint32_t> item_column, std::size_t parent)
{
    return item_column && own >= *item_column ? parent + (own - *item_column) : own;
}

// The indentation and the spaces after the marker of the list item at `i`, written anew:
// where verbatim text inside it follows, they put its text at the column it had as read,
// so that the verbatim lines stand against it as they did.
Writer::Opening Writer::item_written_opening(std::size_t i, std::optional<std::uint64_t> number, std::size_t width) const
{
    Block const& block = *m_model.blocks[i];
    // On a line that holds its parent's marker the item's marker goes where that parent's text starts.
    bool const line_open = m_previous && m_previous->open_line;
    Opening opening { line_open ? std::string(width, ' ') : indentation_text(block, width, later_sibling_indent(i)), 1, std::nullopt };
    std::optional<std::size_t> const held = held_text_column(i);
    std::optional<std::size_t> const code = held ? std::nullopt : outside_after(i, width);
    if (!held && !code)
        return opening;
    std::size_t const marker = block.kind.is_ordered() ? std::to_string(number.value_or(block.kind.start)).size() + 1 : 1;
    std::size_t const d = block.depth;
    std::size_t const limit = line_open ? width + 1 : std::min(width + 4, m_indents.size() > d ? m_indents[d] : std::string_view::npos);
    std::size_t const at = leading_white_space(opening.ind).first;
    // Verbatim code after the item and its children stays outside it, and the next
    // item's marker: the item's text goes one column past theirs.
    std::size_t const text_column = held ? *held : *code + 1;
    // A todo's box, which is its text as an item's, stands one space past its marker, as
    // the text of an item without any does; the spaces after the box move no text column.
    bool const spaced = !block.text.empty() && !block.kind.is(Tag::Todo);
    if (code && text_column <= at + marker + (spaced ? opening.gap : 1))
        return opening;
    if (spaced && text_column > at + marker && text_column - at - marker <= MAX_MARKER_SPACES) {
        opening.gap = text_column - at - marker;
    } else if (text_column >= width + marker + 1 && text_column - marker - 1 < limit) {
        // An item without text (or a todo) has its text one column past its marker.
        opening.ind.assign(text_column - marker - 1, ' ');
    } else if (!block.kind.is(Tag::Todo) && text_column > width + marker && (!block.text.empty() || child_can_join(i))) {
        // Further in than that, the marker moves in as far as it must for its text to be up
        // to four spaces past it; an item without text has its text there only with its
        // first child on its line, as a note may have it ("-   - a"), where that child's
        // marker stands.
        std::size_t const from = std::max(at, text_column - marker > MAX_MARKER_SPACES ? text_column - marker - MAX_MARKER_SPACES : 0);
        if (from < limit && text_column > from + marker) {
            opening.ind.assign(from, ' ');
            opening.gap = text_column - from - marker;
            if (block.text.empty())
                opening.child_column = text_column;
        }
    }
    return opening;
}

// The column of the text of the list item at `i` as read, where verbatim text inside
// it, which stands against that column, follows.
std::optional<std::size_t> Writer::held_text_column(std::size_t i) const
{
    std::size_t const d = m_model.blocks[i]->depth;
    for (std::size_t j = past_blank_lines(i + 1); j < m_model.blocks.size() && m_model.blocks[j]->depth > d; j = past_blank_lines(j + 1)) {
        Block const& inside = *m_model.blocks[j];
        if (inside.kind.is(Tag::Raw) && inside.depth == d + 1 && inside.item_column)
            return *inside.item_column;
    }
    return std::nullopt;
}

// The column that the text of the list item at `i`, in a list inside text at `parent`,
// must be past: that of verbatim code after it and its children (`code_after`), or the
// marker of the next item in its list, where that item's text must start so far in that
// its marker moves in (an item's marker at or past the text of the item before it would
// put it inside that item).
std::optional<std::size_t> Writer::outside_after(std::size_t i, std::size_t parent, std::size_t reach) const
{
    std::optional<std::size_t> const code = code_after(i, parent);
    std::size_t const d = m_model.blocks[i]->depth;
    std::size_t j = past_blank_lines(i + 1);
    while (j < m_model.blocks.size() && m_model.blocks[j]->depth > d)
        j = past_blank_lines(j + 1);
    if (j == m_model.blocks.size() || m_model.blocks[j]->depth != d || !m_model.blocks[i]->kind.is_list_item())
        return code;
    Block const& next = *m_model.blocks[j];
    // A verbatim item stands where it stood against the parent's text.
    if (next.kind.is(Tag::Raw) && next.item_column && item_opening(lines::first_line(next.text), 0, 0)) {
        std::size_t const own = leading_white_space(lines::first_line(next.text)).first;
        std::size_t const next_marker = column_against_item(own, next.item_column, parent);
        return next_marker > parent && next_marker < parent + 4 ? std::max(code.value_or(0), next_marker) : code;
    }
    if (!next.kind.is_list_item())
        return code;
    // The needs of the items after it count as far as a few items on: looking along the
    // whole list from each of its items would cost the square of its length.
    std::optional<std::size_t> next_text = held_text_column(j);
    if (auto const outside = next_text ? std::nullopt : reach > 0 ? outside_after(j, parent, reach - 1) : code_after(j, parent))
        next_text = *outside + 1;
    std::size_t const marker = next.kind.is_ordered() ? std::to_string(next.kind.start).size() + 1 : 1;
    if (!next_text || *next_text <= parent + marker + 1)
        return code;
    // An item with text moves its text by the spaces after its marker first, then its
    // marker as far as it must; one without has its text one column past its marker,
    // or further only with its first child on its line (`item_written_opening`).
    bool const spaced = !next.text.empty() && !next.kind.is(Tag::Todo);
    std::size_t const alone = *next_text - marker - 1;
    std::size_t const further = *next_text - marker > MAX_MARKER_SPACES ? *next_text - marker - MAX_MARKER_SPACES : 0;
    bool const joined = !next.kind.is(Tag::Todo) && child_can_join(j);
    std::size_t const next_marker = spaced ? further : alone < parent + 4 ? alone : joined ? std::max(parent, further) : parent + 4;
    // Four columns past the parent's text a marker would open code: the next item cannot
    // move in so far, and this one need not make room for it.
    if (next_marker <= parent || next_marker >= parent + 4)
        return code;
    return std::max(code.value_or(0), next_marker);
}

// The first block from `j` on that is not a blank line: a blank line is no block of a
// list, and what follows it lies inside an item as its depth says.
std::size_t Writer::past_blank_lines(std::size_t j) const
{
    while (j < m_model.blocks.size() && counts_as_blank_line(*m_model.blocks[j]))
        ++j;
    return j;
}

// Whether the block after the list item at `i` is a list item, a code fence or a
// divider inside it that is written anew, and so may go on that item's line, as a note
// may have them ("-   - a", "-    ~~~"); kept Markdown opens a line of its own.
bool Writer::child_can_join(std::size_t i) const
{
    if (i + 1 >= m_model.blocks.size())
        return false;
    Block const& child = *m_model.blocks[i + 1];
    bool const opens_on_line = child.kind.is_list_item() || child.kind.is(Tag::Code) || child.kind.is(Tag::Divider);
    return child.depth == m_model.blocks[i]->depth + 1 && opens_on_line && !child.source_markdown && !child.source_entry;
}

// The column of the verbatim text after the list item at `i` and its children, at its
// depth, where its first line stood four columns or more past the text of the item
// holding both as read, which is at `parent` as written: code there, not inside the item.
std::optional<std::size_t> Writer::code_after(std::size_t i, std::size_t parent) const
{
    std::size_t const d = m_model.blocks[i]->depth;
    std::size_t j = past_blank_lines(i + 1);
    while (j < m_model.blocks.size() && m_model.blocks[j]->depth > d)
        j = past_blank_lines(j + 1);
    if (j == m_model.blocks.size())
        return std::nullopt;
    Block const& raw = *m_model.blocks[j];
    if (!raw.kind.is(Tag::Raw) || raw.depth != d || !raw.item_column)
        return std::nullopt;
    std::size_t const column = column_against_item(leading_white_space(lines::first_line(raw.text)).first, raw.item_column, parent);
    return column >= parent + 4 ? std::optional(column) : std::nullopt;
}

// ---- Verbatim text placed under items ----

// `line`, which opens a list item with text, with its marker moved left to `margin`
// and as many spaces more after it, so that the item's text stays in its column and
// every later line keeps its place against it; none where the spaces after a marker
// cannot make up the move.
std::optional<std::string> with_marker_moved(std::string_view line, std::size_t margin)
{
    auto const item = item_opening(line, 0, 0);
    if (!item || !item->text_follows || margin >= item->marker_column)
        return std::nullopt;
    std::string_view const marker = line.substr(item->marker_at, item->marker_end - item->marker_at);
    std::size_t const marker_end = margin + marker.size();
    if (item->text_column > marker_end + MAX_MARKER_SPACES)
        return std::nullopt;
    std::string out(margin, ' ');
    out += marker;
    out.append(item->text_column - marker_end, ' ');
    out += line.substr(item->text_at);
    return out;
}

// `rest`, a line from `column` on, with the tabs among its opening quote marks, list
// markers and white space written as the spaces they stand for there: moved to another
// column, a tab would stand for other spaces, and the text after it move against them.
std::string with_marker_tabs_as_spaces(std::string_view rest, std::size_t column)
{
    std::string out;
    std::size_t at = 0;
    while (at < rest.size()) {
        char const c = rest[at];
        std::size_t marker = 0;
        if (c == '>' || c == ' ') {
            marker = 1;
        } else if (c == '\t') {
            std::size_t const width = 4 - column % 4;
            out.append(width, ' ');
            column += width;
            ++at;
            continue;
        } else {
            while (at + marker < rest.size() && is_ascii_digit(rest[at + marker]))
                ++marker;
            bool const ordered = marker > 0 && at + marker < rest.size() && (rest[at + marker] == '.' || rest[at + marker] == ')');
            marker = ordered ? marker + 1 : std::string_view("-*+").find(c) != std::string_view::npos ? 1 : 0;
            bool const spaced = at + marker < rest.size() && (rest[at + marker] == ' ' || rest[at + marker] == '\t');
            if (marker == 0 || !spaced)
                break;
        }
        out += rest.substr(at, marker);
        column += marker;
        at += marker;
    }
    out += rest.substr(at);
    return out;
}

// Whether `line` could underline the paragraph above it as a heading without being a
// thematic break: a run of "=", or one or two "-", before white space alone.
bool is_underline(std::string_view line)
{
    std::string_view const marks = line.substr(0, line.find_first_of(" \t\r\n"));
    if (line.find_first_not_of(" \t\r\n", marks.size()) != std::string_view::npos)
        return false;
    return (!marks.empty() && marks.find_first_not_of('=') == std::string_view::npos)
        || marks == "-" || marks == "--";
}

// A lazy line of verbatim text, left of the text of its item, is a paragraph's text, which
// a block it would start where it now stands, inside items written anew at other columns,
// would take: its block start is escaped, which a reader takes for the same text. HTML
// that opens it stays where it interrupts no paragraph, as the note had it: escaped it
// would show as text.
std::string escaped_lazy_line(std::string_view line)
{
    std::size_t const bytes = leading_white_space(line).second;
    std::string_view const rest = line.substr(bytes);
    bool const inline_html = rest.starts_with('<')
        && parse::top_level_tags("a\n" + std::string(lines::first_line(rest))) == std::vector { commonmark::Tag::Paragraph };
    return std::string(line.substr(0, bytes)) + (inline_html ? std::string(rest) : escaped_block_start(rest));
}

// `text`, verbatim text inside an item whose text was at `base` as read, with each lazy
// line's block start escaped.
std::string with_lazy_starts_escaped(std::string_view text, std::size_t base)
{
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t const brk = lines::next_break(text, at);
        std::size_t const end = brk == std::string_view::npos ? text.size() : brk + 1;
        std::string_view const line = text.substr(at, end - at);
        out += at > 0 && leading_white_space(line).first < base ? escaped_lazy_line(line) : std::string(line);
        at = end;
    }
    return out;
}

// Verbatim text at `depth` lies inside the item that holds it, whose text starts at
// `m_indents[depth - 1]` (at the margin on top), and not inside an item written just
// before it one level deeper. Where the items around it were written anew and it would
// lie elsewhere, every line moves by as much, its leading white space written as spaces;
// none when it stays as it stands. Where the column of that item's text as read is known
// (`item_column`), its lines keep their columns against it, but for lazy lines left of it.
std::optional<std::string> Writer::placed_raw(std::string_view text, std::uint8_t depth, std::optional<std::uint32_t> item_column) const
{
    // After a block written as it was read, the text around it is as it was read too.
    if (!m_previous || !m_previous->written_anew)
        return std::nullopt;
    std::string_view const first = lines::first_line(text);
    if (lines::is_blank(first))
        return std::nullopt;
    std::size_t const d = depth;
    std::size_t const parent = d == 0 ? 0 : m_indents.size() >= d ? m_indents[d - 1] : 2 * d;
    // An item without text just before it at its depth ends at the blank line between
    // them; a todo's box is text.
    bool const after_bare_item = m_previous->bare_item && !m_previous->kind.is(Tag::Todo) && m_previous->depth == d
        && m_previous->item_depth == d;
    bool const after_deeper_item = !after_bare_item && (m_previous->depth > d || (m_previous->opens_item && m_previous->item_depth >= d));
    std::size_t const deeper = after_deeper_item && m_indents.size() > d ? m_indents[d] : std::string_view::npos;
    auto const [column, bytes] = leading_white_space(first);
    // The column of the item's text as read, where it is known.
    constexpr std::size_t UNKNOWN = std::string_view::npos;
    std::size_t const base = d > 0 && item_column ? *item_column : UNKNOWN;
    auto const against_item = [&](std::size_t own) { return column_against_item(own, d > 0 ? item_column : std::nullopt, parent); };
    std::size_t const wanted = against_item(column);
    // Four columns past its item's text (or the margin) it would read as code.
    bool const in_place = wanted == column && column >= parent && column < deeper && column < parent + 4;
    if (in_place && base == UNKNOWN)
        return std::nullopt;
    if (in_place && base == parent) {
        std::string escaped = with_lazy_starts_escaped(text, base);
        return escaped == text ? std::nullopt : std::optional(std::move(escaped));
    }
    // Code as read stays code where it lies outside the item written before it.
    bool const code = base != UNKNOWN && wanted >= parent + 4 && wanted < deeper;
    // It moves no further than it must, so that its later lines keep what they can of
    // their place against its margin.
    std::size_t const nearest = code ? wanted : std::min(deeper == std::string_view::npos ? parent + 3 : deeper - 1, parent + 3);
    std::size_t const margin = wanted < parent ? parent : std::max(parent, std::min(wanted, nearest));
    // A verbatim item keeps its text where it was, and its later lines with it.
    if (auto const moved = with_marker_moved(first, margin))
        return *moved + (base == UNKNOWN ? std::string(text) : with_lazy_starts_escaped(text, base)).substr(first.size());
    // A verbatim item whose marker moves all the same takes the later lines inside it
    // along, so that they keep their place against its text.
    auto const opening = margin != column ? item_opening(first, 0, 0) : std::nullopt;
    std::size_t const item_text = opening ? opening->text_column : UNKNOWN;
    // A table's rows are escaped where they would open a block; a delimiter row left of
    // the margin, a lazy line, makes no table.
    std::size_t const first_break = lines::next_break(text, 0);
    std::string_view const second = first_break == std::string_view::npos ? std::string_view() : lines::first_line(text.substr(first_break + 1));
    bool const table = first_break != std::string_view::npos && leading_white_space(second).first >= std::min(column, parent)
        && reads_as_table(first.substr(bytes), second);
    std::string out;
    out.reserve(text.size() + parent);
    bool left_on_top = false;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t const brk = lines::next_break(text, at);
        std::size_t const end = brk == std::string_view::npos ? text.size() : brk + 1;
        std::string_view const line = text.substr(at, end - at);
        auto const [own, own_bytes] = leading_white_space(line);
        std::string_view const rest = line.substr(own_bytes);
        // A line left of the block's first (or of its item's text), as a lazy one, keeps its place,
        // or where that is inside the item written anew, keeps as far left of the item's text.
        bool const lazy = base != UNKNOWN && at > 0 && own < base;
        if (lazy && own >= parent) {
            out.append(own + parent > base ? own + parent - base : 0, ' ');
            out += escaped_lazy_line(with_marker_tabs_as_spaces(rest, own));
        } else if (lazy) {
            out += escaped_lazy_line(line);
        } else if (lines::is_blank(line) || ((base == UNKNOWN || at == 0) && own < column)) {
            out += line;
        } else {
            // A later line four columns past the margin, as a lazy one, stays as far in:
            // nearer it could open a block. Only the top level's margin is known as read;
            // inside an item the line keeps its place against the item's text, or the first.
            std::size_t const moved = at == 0                                ? margin
                : item_text != UNKNOWN && own >= item_text ? own - column + margin
                : base != UNKNOWN                      ? against_item(own)
                                                       : own - column + margin;
            std::size_t const written = at > 0 && d == 0 && own >= 4 ? std::max<std::size_t>(moved, 4) : moved;
            out.append(written, ' ');
            std::string const spaced = at == 0 && code ? std::string(rest) : with_marker_tabs_as_spaces(rest, own);
            // A line left of a verbatim item's text that now stands under it is a paragraph's
            // lazy line: it would underline the item's text as a heading, and on top, where
            // four columns in it could only be lazy, it would open any block there.
            bool const under_item = item_text != UNKNOWN && at > 0 && own < item_text && written + column >= item_text + margin;
            bool const lazy_on_top = under_item && d == 0 && own >= 4 && !left_on_top;
            // A table's rows moved to its margin open no block there either; its delimiter row is one.
            bool const escaped = (table && at > first_break + 1) || (under_item && is_underline(spaced));
            out += escaped ? escaped_block_start(spaced) : lazy_on_top ? escaped_lazy_line(spaced) : spaced;
        }
        // A later line on top that opens another item holds the lines after it, which are no
        // longer known to be lazy.
        left_on_top = left_on_top || (at > 0 && d == 0 && own < 4 && item_opening(line, 0, 0));
        at = end;
    }
    return out;
}

// ---- A block's text ----

void Writer::block_text(Block const& block, std::optional<std::uint64_t> number, std::string_view ind, std::size_t gap, bool line_open)
{
    auto const item = [&](std::string const& marker, std::string_view box) {
        if (!line_open)
            m_out += ind;
        m_out += marker;
        m_out += box;
        // Text of white space alone writes nothing, and leaves no space after the marker.
        std::string const text = written_text(block, std::string(ind) + std::string(marker.size() + gap, ' '));
        if (!text.empty()) {
            m_out.append(gap, ' ');
            m_out += text;
        }
    };
    BlockKind const& kind = block.kind;
    switch (kind.tag) {
    case Tag::Numbered:
        item(std::to_string(number.value_or(kind.start)) + written_delimiter(kind), {});
        break;
    case Tag::Bullet:
        item(std::string(1, written_marker(kind)), {});
        break;
    case Tag::Todo: {
        std::string const marker = kind.is_ordered() ? std::to_string(number.value_or(kind.start)) + written_delimiter(kind)
                                                     : std::string(1, written_marker(kind));
        item(marker, kind.checked ? " [x]" : " [ ]");
        break;
    }
    case Tag::Paragraph:
        m_out += ind;
        m_out += written_text(block, ind);
        break;
    case Tag::Heading: {
        std::uint8_t const level = std::clamp<std::uint8_t>(kind.level, 1, MAX_HEADING_LEVEL);
        std::string text = written_text(block, {});
        // A "#" heading ends at its line; a heading read from an underlined
        // heading of several lines keeps them under an underline of its own.
        if (text.find('\n') != std::string::npos && level <= 2) {
            if (!ind.empty())
                text = written_text(block, ind);
            m_out += ind;
            m_out += text;
            m_out += '\n';
            m_out += ind;
            m_out += level == 1 ? "===" : "---";
            break;
        }
        m_out += ind;
        m_out.append(level, '#');
        if (!text.empty()) {
            m_out += ' ';
            m_out += escaped_closing_run(std::move(text));
        }
        break;
    }
    case Tag::Quote: {
        std::string const prefix = std::string(ind) + "> ";
        m_out += prefix;
        std::string text = written_text(block, prefix);
        // A callout's tag is written as the note has it, not escaped as literal brackets.
        if (auto const found = alert::detect(block.text)) {
            std::string_view const name = std::string_view(block.text).substr(found->name_start, found->name_end - found->name_start);
            std::string const escaped = "\\[!" + std::string(name) + "\\]";
            if (text.starts_with(escaped))
                text.replace(0, escaped.size(), block.text.substr(0, found->name_end + 1));
        } else if (text.starts_with("\\[!")) {
            // White space before a callout's tag makes the quote none: without it, it
            // would read back as one.
            text.insert(0, opening_white_space(block.text, prefix));
        }
        m_out += text;
        break;
    }
    case Tag::Code: {
        // A backtick fence cannot carry a backtick in its info string; a tilde fence can.
        std::string_view const info = block.info_text();
        char const fence_char = info.find('`') == std::string_view::npos ? '`' : '~';
        std::string const fence(std::max<std::size_t>(3, unicode::chars::longest_run(block.text, fence_char) + 1), fence_char);
        if (!line_open)
            m_out += ind;
        m_out += fence;
        // A space keeps an info string that opens with a tilde out of the fence.
        if (fence_char == '~')
            m_out += ' ';
        m_out += info;
        std::string_view const text = block.text;
        std::size_t at = 0;
        while (true) {
            std::size_t const lf = text.find('\n', at);
            std::string_view const line = text.substr(at, lf == std::string_view::npos ? lf : lf - at);
            m_out += '\n';
            if (!line.empty()) {
                m_out += ind;
                m_out += line;
            }
            if (lf == std::string_view::npos)
                break;
            at = lf + 1;
        }
        m_out += '\n';
        m_out += ind;
        m_out += fence;
        break;
    }
    case Tag::Divider:
        // After an item's marker on its line, dashes would make the whole line one divider.
        if (!line_open)
            m_out += ind;
        m_out += line_open ? "***" : "---";
        break;
    case Tag::Raw:
        m_out += block.text;
        break;
    }
}

// How many blocks from `i` on are still exactly the blocks of the source entry
// that the block at `i` was read with (0 when that entry cannot be written as read).
std::size_t Writer::kept_entry_size(std::size_t i, bool renumbered) const
{
    auto const& entry = m_model.blocks[i]->source_entry;
    if (!entry || renumbered || entry->blocks.size() > m_model.blocks.size() - i)
        return 0;
    for (std::size_t k = 0; k < entry->blocks.size(); ++k) {
        Block const& block = *m_model.blocks[i + k];
        if (block.id != entry->blocks[k].id || block.revision != entry->blocks[k].revision)
            return 0;
    }
    return entry->blocks.size();
}

// ---- Numbers as read ----

// The number an ordered item's marker had as read, from the Markdown it (or, edited,
// its origin) was read from.
std::optional<std::uint64_t> number_as_read(Block const& block)
{
    doc::SharedText const& read = block.source_markdown || !block.origin ? block.source_markdown : block.origin->source_markdown;
    if (!block.kind.is_ordered() || !read)
        return std::nullopt;
    return list_number(read.view());
}

// The lists whose items as read all had one number, as notes that number every item
// "1." have them: each of their items, a new one too, is written with that number.
// `numbers` takes it; the result tells the items of those lists.
std::vector<bool> keep_repeated_numbers(std::vector<SharedBlock> const& blocks, std::vector<std::optional<std::uint64_t>>& numbers)
{
    std::vector<std::pair<BlockKind, std::uint8_t>> items;
    items.reserve(blocks.size());
    for (auto const& block : blocks)
        items.emplace_back(block->kind, block->depth);
    auto const firsts = doc::list_firsts(items);
    // By the list's first item: the number its items had, how many had it, and whether
    // another one stood among them.
    struct Seen {
        std::uint64_t number { 0 };
        std::size_t count { 0 };
        bool mixed { false };
    };
    std::vector<Seen> seen(blocks.size());
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        auto const read = firsts[i] ? number_as_read(*blocks[i]) : std::nullopt;
        if (!read)
            continue;
        Seen& list = seen[*firsts[i]];
        list.mixed = list.mixed || (list.count > 0 && list.number != *read);
        list.number = *read;
        ++list.count;
    }
    std::vector<bool> repeated(blocks.size(), false);
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        if (!firsts[i])
            continue;
        Seen const& list = seen[*firsts[i]];
        if (list.count >= 2 && !list.mixed) {
            numbers[i] = list.number;
            repeated[i] = true;
        }
    }
    return repeated;
}

// ---- The run and what it keeps ----

std::string Writer::run()
{
    auto numbers = doc::list_numbers(m_model.blocks);
    auto const repeated = keep_repeated_numbers(m_model.blocks, numbers);
    for (std::size_t i = 0; i < m_model.blocks.size(); ++i) {
        Block const& block = *m_model.blocks[i];
        bool const renumbered = block.kind.is_ordered() && (repeated[i] ? number_as_read(block) != numbers[i] : numbers[i] != block.kind.start);
        std::size_t const kept = kept_entry_size(i, renumbered);
        if (kept == 0 && !is_written(block)) {
            if (counts_as_blank_line(block))
                ++m_blanks;
            continue;
        }
        std::optional<std::string_view> kept_markdown;
        std::optional<std::string> splice = kept == 0 && !block.source_markdown && !renumbered ? spliced(block) : std::nullopt;
        if (kept > 0)
            kept_markdown = *block.source_entry->markdown;
        else if (block.source_markdown && !renumbered)
            kept_markdown = *block.source_markdown;
        else if (splice)
            kept_markdown = *splice;
        separator(block, kept_markdown);
        // Verbatim text is placed before the indentation of a top-level block forgets the list above it.
        std::optional<std::string> placed;
        if (block.kind.is(Tag::Raw) && kept == 0)
            placed = placed_raw(kept_markdown ? *kept_markdown : std::string_view(block.text), block.depth, block.item_column);
        // Kept Markdown carries its own indentation; only generated text is indented.
        std::size_t const indent = indentation(block);
        // A list item on the line of its parent's marker is the next item that line opens.
        bool const line_open = m_previous && m_previous->open_line;
        std::size_t const line_start = line_open ? *m_previous->open_line : m_out.size();
        std::size_t const items_before = line_open ? m_previous->open_items : 0;
        std::optional<std::size_t> child_column;
        if (placed)
            keep(*placed);
        else if (splice)
            // The line break after it is the one its last line had as read.
            keep(std::move(*splice), doc::text_of(block.origin->source_markdown).data() + block.origin->source_markdown.view().size());
        else if (kept_markdown)
            keep(*kept_markdown);
        else if (block.kind.is_list_item()) {
            auto const opening = item_written_opening(i, numbers[i], indent);
            block_text(block, numbers[i], opening.ind, opening.gap, line_open);
            child_column = opening.child_column;
            if (child_column)
                m_out.append(opening.gap, ' ');
        } else
            block_text(block, numbers[i], indentation_text(block, indent), 1, line_open);

        // A list item kept verbatim has its children under its text as well.
        bool opens_item = false;
        std::size_t nested_items = 0;
        if (block.kind.is_list_item()) {
            std::string_view const line = lines::first_line(std::string_view(m_out).substr(line_start));
            m_item_indents.resize(block.depth);
            if (line_open)
                m_item_indents.emplace_back(indent, ' ');
            else
                m_item_indents.emplace_back(line.substr(0, leading_white_space(line).second));
        }
        if (block.kind.is_list_item() || block.kind.is(Tag::Raw)) {
            auto const& columns = m_opened_columns;
            item_text_columns(std::string_view(m_out).substr(line_start), m_opened_columns);
            if (child_column || columns.size() > items_before) {
                m_indents.resize(block.depth, indent);
                // Verbatim text holds the items nested on its line too.
                if (child_column)
                    m_indents.push_back(*child_column);
                else
                    m_indents.insert(m_indents.end(), columns.begin() + static_cast<std::ptrdiff_t>(items_before),
                        block.kind.is(Tag::Raw) ? columns.end() : columns.begin() + static_cast<std::ptrdiff_t>(items_before) + 1);
                opens_item = kept <= 1;
                if (opens_item && block.kind.is(Tag::Raw))
                    nested_items = columns.size() - 1;
            }
        }
        // The rest of a kept entry is already written.
        for (std::size_t k = 0; k < std::max<std::size_t>(kept, 1); ++k) {
            Block const& written = *m_model.blocks[i + k];
            if (k > 0)
                indentation(written);
            if (written.depth == 0)
                m_top_item = written.kind.is_list_item() ? std::optional(written.kind) : std::nullopt;
        }
        i += kept > 0 ? kept - 1 : 0;
        Block const& last = *m_model.blocks[i];
        m_previous = Previous { last.id, last.kind, last.depth, last.kind.is_list_item() && last.text.empty(), last.kind.is_list_item() || opens_item,
            static_cast<std::uint8_t>(last.depth + nested_items), !kept_markdown || placed.has_value(), std::nullopt, 0 };
        if (child_column) {
            m_previous->open_line = line_start;
            m_previous->open_items = items_before + 1;
        }
        m_blanks = 0;
    }

    if (!m_previous) {
        auto const& memo = m_model.source;
        if (memo && memo_matches(*memo, m_previous, m_blanks) && m_blanks == m_model.blocks.size())
            return std::string(doc::text_of(memo->gap));
        return std::string(m_model.blocks.empty() ? 0 : m_model.blocks.size() - 1, '\n');
    }
    auto const& memo = m_model.source;
    if (memo && memo_matches(*memo, m_previous, m_blanks)) {
        keep_gap(doc::text_of(memo->gap));
    } else {
        m_out += '\n';
        m_out.append(m_blanks, '\n');
    }
    return with_line_endings();
}

void Writer::keep(std::string_view text)
{
    keep(text, text.data() + text.size());
}

void Writer::keep(std::string_view text, char const* until)
{
    if (!m_kept.empty() && m_kept.back().second == m_out.size())
        m_kept.back().second += text.size();
    else
        m_kept.emplace_back(m_out.size(), m_out.size() + text.size());
    m_out += text;
    m_kept_until = until;
}

void Writer::keep(std::string&& text, char const* until)
{
    if (!m_out.empty()) {
        keep(std::string_view(text), until);
        return;
    }
    m_kept.emplace_back(0, text.size());
    m_out = std::move(text);
    m_kept_until = until;
}

// An edited block whose origin holds the Markdown it was read from, written from it.
std::optional<std::string> Writer::spliced(Block const& block)
{
    if (!block.origin || !block.origin->source_markdown)
        return std::nullopt;
    if (!m_definitions) {
        m_definitions.emplace();
        for (auto const& shared : m_model.blocks) {
            if (shared->kind.is(Tag::Raw) && shared->text.find("]:") != std::string::npos) {
                *m_definitions += shared->text;
                *m_definitions += "\n\n";
            }
        }
    }
    return splice::spliced(block, *block.origin, *m_definitions, m_model.line_ending);
}

void Writer::keep_gap(std::string_view gap)
{
    // Kept text is a part of the note as read: the gap that followed it there is its own.
    bool const as_read = m_out.empty() || (!m_kept.empty() && m_kept.back().second == m_out.size() && m_kept_until == gap.data());
    if (gap.starts_with('\n') && !as_read) {
        m_out += '\n';
        gap.remove_prefix(1);
    }
    keep(gap);
}

// The output with the line feeds written anew ending their lines as the note's lines
// did as read: a note of carriage returns and line feeds keeps them on every line, and
// one of carriage returns alone keeps those.
std::string Writer::with_line_endings()
{
    if (m_model.line_ending == doc::LineEnding::Lf)
        return std::move(m_out);
    bool const crlf = m_model.line_ending == doc::LineEnding::CrLf;
    std::string out;
    out.reserve(m_out.size() + (crlf ? m_out.size() / 16 : 0));
    auto kept = m_kept.begin();
    for (std::size_t at = 0; at < m_out.size(); ++at) {
        while (kept != m_kept.end() && kept->second <= at)
            ++kept;
        char const c = m_out[at];
        bool const written_anew = kept == m_kept.end() || at < kept->first;
        if (c != '\n' || !written_anew || (at > 0 && m_out[at - 1] == '\r')) {
            out += c;
            continue;
        }
        out += crlf ? "\r\n" : "\r";
    }
    return out;
}

}

// ---- Entry points ----

std::string write(DocModel const& model)
{
    std::string text = Writer(model).run();
    if (model.byte_order_mark)
        text.insert(0, BYTE_ORDER_MARK);
    return text;
}

std::string blocks_to_text(std::vector<Block> blocks)
{
    std::vector<SharedBlock> shared_blocks;
    shared_blocks.reserve(blocks.size());
    for (auto& block : blocks)
        shared_blocks.push_back(doc::share(std::move(block)));
    std::string text = write(DocModel(std::move(shared_blocks)));
    while (text.ends_with('\n'))
        text.pop_back();
    return text;
}

}
