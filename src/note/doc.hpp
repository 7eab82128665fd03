#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "note/doc/position.hpp"
#include "tags/tags.hpp"

// The in-memory form of a Markdown note: a flat list of blocks, each with plain
// text and inline spans laid over it. Blocks are shared between a document and
// its undo snapshots and copied only when written.
namespace note::doc {

// Immutable text shared between blocks, copies and snapshots: a string of its
// own, or a part of a larger shared text (the note as it was read), so that the
// Markdown the reader keeps costs no copy. A null text stands for "none" (or,
// where a text is always present, for the empty text).
class SharedText {
public:
    SharedText() = default;
    SharedText(std::nullptr_t) { }
    explicit SharedText(std::string text);
    // `part` must lie inside the text `whole` holds; a part of none is none.
    SharedText(SharedText const& whole, std::string_view part);

    explicit operator bool() const { return m_part != nullptr; }
    std::string_view view() const { return { m_part.get(), m_size }; }
    std::string_view operator*() const { return view(); }
    void reset() { *this = SharedText(); }

    // Both none, or both holding the same bytes.
    bool operator==(SharedText const& other) const;

private:
    // The first byte of the part, sharing the ownership of the string that holds it:
    // a part costs a pointer and a count more than none, not a string_view, in each of
    // a note's blocks and spans.
    std::shared_ptr<char const> m_part;
    std::size_t m_size { 0 };
};

SharedText share(std::string text);
std::string_view text_of(SharedText const& text);
bool same_text(SharedText const& a, SharedText const& b);

// The next value of the one process-wide counter that block ids, block
// revisions and note document ids are drawn from. Starts at 1, never reused.
std::uint64_t next_counter();

// Kind codes number the kinds without gaps, for the separator memo.
inline constexpr std::uint8_t NO_KIND = 255;

struct BlockKind {
    // The tag values are fixed: formatting commands and the slash menu name kinds by them.
    enum class Tag : std::uint8_t {
        Bullet = 0,
        Numbered = 1,
        Todo = 2,
        Paragraph = 3,
        Heading = 4,
        Quote = 6,
        Code = 7,
        Divider = 8,
        Raw = 9,
    };

    Tag tag { Tag::Paragraph };
    // Bullet and Todo: '-', '*' or '+'; an ordered todo keeps '-' for readers of
    // bullets.
    char marker { 0 };
    // Numbered and an ordered todo ("1. [ ]"): '.' or ')'; none for other todos.
    char delimiter { 0 };
    // Todo.
    bool checked { false };
    // Heading: 1 to 6.
    std::uint8_t level { 0 };
    // Numbered and an ordered todo: the item's own number as read.
    std::uint64_t start { 0 };

    static BlockKind bullet(char marker);
    static BlockKind numbered(std::uint64_t start, char delimiter);
    static BlockKind todo(char marker, bool checked);
    static BlockKind ordered_todo(std::uint64_t start, char delimiter, bool checked);
    static BlockKind paragraph() { return with_tag(Tag::Paragraph); }
    static BlockKind heading(std::uint8_t level);
    static BlockKind quote() { return with_tag(Tag::Quote); }
    static BlockKind code() { return with_tag(Tag::Code); }
    static BlockKind divider() { return with_tag(Tag::Divider); }
    static BlockKind raw() { return with_tag(Tag::Raw); }
    static BlockKind with_tag(Tag tag);

    bool is(Tag t) const { return tag == t; }
    bool is_list_item() const { return tag == Tag::Bullet || tag == Tag::Numbered || tag == Tag::Todo; }
    // An item of an ordered list: numbered, or an ordered todo.
    bool is_ordered() const { return tag == Tag::Numbered || (tag == Tag::Todo && delimiter != 0); }
    // Paragraph 0, Heading 1, Bullet 2, Numbered 3, Todo 4, Quote 5, Code 6, Divider 7, Raw 8.
    std::uint8_t code_number() const;

    bool operator==(BlockKind const&) const = default;
};

// The style part of a span: what the caret carries for the next typed text.
struct SpanStyle {
    // A wiki link's target is "[[" and the linked name, without closing brackets.
    SharedText link;
    bool bold { false };
    bool italic { false };
    bool strikethrough { false };
    bool code { false };
    bool raw { false };
    // Italic, and bold, written with underscores, as typed or read: how they are
    // written, not styles, so styles compare without them.
    bool underscore { false };
    bool bold_underscore { false };
    // A "#" written escaped or as a reference: it opens no tag, and is written escaped
    // again. Unlike the delimiters it keeps its span apart, so it stays on its "#".
    bool escaped_hash { false };

    // Links compare by their bytes.
    bool operator==(SpanStyle const& other) const;
};

struct Block;

struct Span {
    std::uint64_t len { 0 };
    SpanStyle style;

    // Spans compare and merge by style, without how it is written.
    bool operator==(Span const& other) const { return len == other.len && style == other.style; }

    // Drops empty spans and merges runs of neighbours with equal style and link.
    static void normalize(Block& block);
};

// The exact source text between a block and the one before it when the note was
// read, with what stood around it, so that an unchanged neighbourhood is written
// back as it was. In the model's own memo it describes the text after the last block.
struct ParseSource {
    std::optional<std::uint64_t> prev_id;
    SharedText gap;
    std::uint64_t blank_paragraphs { 0 };
    std::uint8_t prev_kind { NO_KIND };
    std::uint8_t prev_depth { 0 };
    std::uint8_t kind { NO_KIND };
    std::uint8_t depth { 0 };
    // Read in one entry with the block before it: a quote's later paragraph, a block
    // inside a list item after its text. Beside the bytes above, where it takes no
    // room of its own in every block's memo.
    bool joined { false };
    // The spaces and tabs that open the block's first line as read; none at the
    // margin. A list item written anew keeps its tabs where they read the same.
    SharedText indent;

    bool operator==(ParseSource const& other) const;

    // The target becomes a copy of the source (its shared text held once more).
    static void replace(std::optional<ParseSource>& target, std::optional<ParseSource> const& source);
};

// The Markdown of one source entry that gave several blocks (a list item with
// further paragraphs, a quote of several paragraphs), with the identity and
// revision of each of those blocks as read. While the same blocks follow each
// other unchanged, the entry is written back as it was read.
struct SourceEntry {
    struct Stamp {
        std::uint64_t id { 0 };
        std::uint64_t revision { 0 };
    };
    SharedText markdown;
    std::vector<Stamp> blocks;
};

// What the writer found of a block as read, kept with it for the writes after: the
// link definitions beside which the block's Markdown alone reads as the block (none:
// not found), compared whole, as a digest of them could match others. Blocks shared
// between threads may find it at once: the finding is the same. A copy starts knowing
// nothing.
class ReadsAloneFinding {
public:
    ReadsAloneFinding() = default;
    ReadsAloneFinding(ReadsAloneFinding const&) { }
    ReadsAloneFinding& operator=(ReadsAloneFinding const&)
    {
        m_definitions.store(nullptr);
        return *this;
    }
    bool found(std::string_view definitions) const
    {
        auto const kept = m_definitions.load();
        return kept && *kept == definitions;
    }
    void keep(std::string_view definitions) const { m_definitions.store(std::make_shared<std::string const>(definitions)); }

private:
    mutable std::atomic<std::shared_ptr<std::string const>> m_definitions;
};

struct Block {
    std::optional<ParseSource> source;
    // Visible text without Markdown markers; a Raw block holds Markdown as written.
    std::string text;
    std::vector<Span> spans;
    BlockKind kind;
    // A code block's info string as read from its fence line; null when empty.
    SharedText info;
    std::uint64_t id { 0 };
    std::uint64_t revision { 0 };
    // The Markdown this block alone was read from, until its first edit.
    SharedText source_markdown;
    // On the first block of an entry that gave several blocks.
    std::shared_ptr<SourceEntry const> source_entry;
    // Once a block read with its own Markdown is edited: that block as read, from which
    // the writer keeps the bytes of the text the edits left.
    std::shared_ptr<Block const> origin;
    // On an origin: whether its Markdown reads alone as it does.
    ReadsAloneFinding reads_alone;
    // 0 at top level; n for an item nested in n lists; an item's further content one deeper.
    std::uint8_t depth { 0 };
    // Verbatim text inside a list item: the column at which that item's text started
    // as read, which the columns of its lines are read against. None elsewhere.
    std::optional<std::uint32_t> item_column;

    // A fresh block: normalised spans, a new id, then a new revision.
    static Block make(BlockKind kind, std::string text, std::vector<Span> spans);
    // One unstyled span over the whole text (none when the text is empty).
    static Block plain(BlockKind kind, std::string text);
    // A copy that keeps everything, id and revision included.
    Block clone() const { return *this; }
    // Forgets how the block was read (its memo, its Markdown, its entry, its origin):
    // the writer writes it anew.
    void forget_reading();

    std::string_view info_text() const { return text_of(info); }

    // A block of raw Markdown, written out verbatim: one raw span over the text.
    static std::shared_ptr<Block> new_shared_raw(BlockKind kind, std::uint8_t depth, std::string text);

    // The text edits below keep the spans normalised; offsets lie on character
    // boundaries of the text.

    // Index of the span that starts at the offset, splitting the span around it.
    std::size_t split_span_at(std::uint64_t offset);
    void insert_text(std::uint64_t offset, std::string_view text, SpanStyle const& style);
    void delete_text(std::uint64_t start, std::uint64_t end);
    // The spans must cover the text exactly.
    void insert_spans(std::uint64_t offset, std::string_view text, std::span<Span const> spans);
    // The text a heading takes in, inserted or held when it becomes one, is one line:
    // its line breaks are spaces.
    void set_kind(BlockKind kind);

    // Equal content, ignoring ids, revisions, memos and the info string of blocks
    // other than code.
    static bool same_content(Block const& a, Block const& b);
};

using SharedBlock = std::shared_ptr<Block>;

// How the lines of a note's text end: in a line feed, a carriage return and a line
// feed, or a carriage return alone.
enum class LineEnding : std::uint8_t {
    Lf,
    CrLf,
    Cr,
};

struct DocModel {
    // The memo of the text after the last block; none when the text held no block.
    std::optional<ParseSource> source;
    // The ending most lines of the text had as read; text written anew takes it.
    LineEnding line_ending { LineEnding::Lf };
    // The text opened with a byte order mark, which is no part of its first block and
    // is written again.
    bool byte_order_mark { false };
    // Never empty: a note without content holds one empty paragraph.
    std::vector<SharedBlock> blocks;

    DocModel();
    explicit DocModel(std::vector<SharedBlock> blocks, std::optional<ParseSource> source = std::nullopt);

    // The primitive edits. They take blocks writable through `block_mut`, never
    // touch a selection, and return the positions the caller moves it to.
    // Indices lie below the block count and offsets on character boundaries.
    DocPos insert_text(std::uint64_t block, std::uint64_t offset, std::string_view text, SpanStyle const& style);
    // A backward or empty range changes nothing.
    void delete_range(DocPos start, DocPos end);
    // Enter: the text after the offset moves into a new block of the same kind.
    DocPos split_block(std::uint64_t block, std::uint64_t offset);
    // Block + 1 must exist.
    DocPos join_with_next(std::uint64_t block);
    void remove_block(std::uint64_t block);
    // Fresh copies (new ids, no memos) go in before the block at `index`.
    void insert_blocks(std::uint64_t index, std::span<Block const> blocks);
    // True when a block went.
    bool remove_block_by_id(std::uint64_t id);
    // The same blocks in another order. The text that stood between blocks as read
    // stays in its place: a block that takes a place between neighbours of the kinds
    // and depths it had there takes its separator, so only moved lines change.
    void reorder(std::vector<SharedBlock> order);

    // Every styleable character of the range carries a link (and there is one).
    bool range_is_linked(DocSelection selection) const;
    // The link (or none) on the styleable pieces of the range; flags stay.
    void set_link_on_range(DocSelection selection, std::optional<std::string_view> link);
};

SharedBlock share(Block block);
// The parts of the block's text that its links and code spans cover, in order: a "#"
// there opens no tag.
std::vector<tags::TextRange> untagged_ranges(Block const& block);
// The spans of the block's text between two offsets, in order, each cut to that
// range, styles and links kept.
std::vector<Span> spans_between(Block const& block, std::uint64_t begin, std::uint64_t end);

// Copy-on-write access: a block shared with snapshots or other documents is first
// replaced by a private copy. Either way it gets a new revision (its id stays) and
// loses the Markdown it was read from, which its origin keeps.
Block& block_mut(std::vector<SharedBlock>& blocks, std::size_t index);

// The starts of the lines (split at line feeds) that meet the closed range.
std::vector<std::uint64_t> line_starts_in_range(std::string_view text, std::uint64_t start, std::uint64_t end);

// The first block when it is raw Markdown holding a "---" header.
bool is_front_matter(DocModel const& model, std::size_t index);

// One past the last block of the section a heading opens; i + 1 for other blocks.
std::size_t section_end(std::vector<SharedBlock> const& blocks, std::size_t index);

// The lists of a run of blocks, walked one block at a time: each ordered list item's
// place in its list, known as soon as the item is, with no list of the blocks kept.
class ListWalk {
public:
    struct Place {
        // The index of the list's first item, counted in the blocks walked.
        std::size_t first { 0 };
        // The number the item shows.
        std::uint64_t number { 0 };
    };
    // None for a block that is not an ordered list item.
    std::optional<Place> next(BlockKind const& kind, std::uint8_t depth);

private:
    // The list being walked at each depth: where it began, the number last given,
    // and its delimiter, as "1." and "1)" items never belong to one list.
    struct Open {
        Place place;
        char delimiter { 0 };
    };
    std::vector<std::optional<Open>> m_stack;
    std::size_t m_walked { 0 };
};

// The displayed number of every ordered list item (none for other blocks).
std::vector<std::optional<std::uint64_t>> list_numbers(std::vector<SharedBlock> const& blocks);
// The same for list items given by kind and depth.
std::vector<std::optional<std::uint64_t>> list_numbers(std::vector<std::pair<BlockKind, std::uint8_t>> const& items);
// For every ordered list item given by kind and depth, the index of its list's first item.
std::vector<std::optional<std::size_t>> list_firsts(std::vector<std::pair<BlockKind, std::uint8_t>> const& items);

}
