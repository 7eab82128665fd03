#pragma once

#include "commonmark/commonmark.hpp"
#include "note/doc.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The block scan of a note: its top-level entries in document order, list items
// flattened with their depth, each with the whole lines it covers and its content
// broken into inline pieces. The text between entries is accounted for too, so
// nothing of the text is lost.
namespace note::parse {

enum class EntryKind : std::uint8_t {
    Bullet = 0,
    Numbered = 1,
    Todo = 2,
    Paragraph = 3,
    Heading = 4,
    // Content of a list item after a list nested in it.
    Continuation = 6,
    Quote = 7,
    Code = 8,
    Table = 9,
    Rule = 10,
    // HTML blocks, footnote definitions, the front matter, and uncovered text.
    Other = 11,
    // An extra blank line between entries.
    Blank = 12,
};

struct InlinePiece {
    // As it reads: escapes resolved, no markers.
    std::string text;
    // For a wiki link "[[" and the destination; counts only with `in_link`.
    doc::SharedText link;
    std::uint64_t start { 0 };
    std::uint64_t end { 0 };
    bool bold { false };
    bool italic { false };
    bool strikethrough { false };
    bool code { false };
    bool in_link { false };
    // Italic, and bold, read from underscores.
    bool underscore { false };
    bool bold_underscore { false };
    // Source Markdown, written back verbatim.
    bool raw { false };
    // Read for the model: the text is a "#" written escaped or as a reference.
    bool escaped_hash { false };
    // Read for the text alone: where in `text` a link's text or code holds a "#".
    std::vector<std::uint32_t> untagged_hashes;
};

struct TopContent;

struct TopListItem {
    std::vector<TopContent> content;
    // 0 bullet, 1 numbered, 2 todo.
    std::uint8_t kind { 0 };
    bool checked { false };
    std::uint64_t number { 0 };
};

struct TopTableCell {
    std::vector<InlinePiece> pieces;
    std::uint64_t start { 0 };
    std::uint64_t end { 0 };
};

struct TopContent {
    enum class Kind : std::uint8_t {
        Paragraph,
        Heading,
        Code,
        Raw,
        Quote,
        List,
        Table,
        Rule,
    };
    Kind kind { Kind::Paragraph };
    // Paragraph, Heading, Code (unstyled, without the last line feed), Raw (one piece).
    std::vector<InlinePiece> pieces;
    // Heading.
    std::uint8_t level { 0 };
    // Code: the info string of its fence, empty for indented code.
    std::string info;
    // Quote.
    std::vector<TopContent> children;
    // List.
    std::vector<TopListItem> items;
    // Table: the header row first.
    std::vector<commonmark::Alignment> alignments;
    std::vector<std::vector<TopTableCell>> rows;
};

struct TopBlock {
    std::vector<TopContent> content;
    EntryKind kind { EntryKind::Other };
    // Heading: 1 to 6. Todo: 1 checked, 0 not.
    std::uint8_t level { 0 };
    // Numbered: the item's number. Todo: one past the start of its task box.
    // Continuation: the depth of the item it continues.
    std::uint64_t number { 0 };
    // List items: 0 in a top-level list.
    std::uint64_t depth { 0 };
    // Start of the first line; just past the line feed of the last line.
    std::uint64_t start { 0 };
    std::uint64_t end { 0 };
    // Other: text between elements that no element covers, rather than an element.
    bool uncovered { false };
    // Link reference definitions lie in its lines, which no content holds.
    bool holds_definitions { false };
    // List items: where the item's marker starts (the entry may start earlier, as
    // the items in `bare` share its first line).
    std::uint64_t marker { 0 };
    // List items without text that open the entry's first line, as the "1." of
    // "1. - a", outermost first; each has no content and no items of its own.
    std::vector<TopBlock> bare;
};

// What the reader of a scan looks at.
enum class Detail : std::uint8_t {
    // Everything: inline pieces of one style and link each, with their ranges.
    Model,
    // The text alone: each run of inline text is one unstyled piece, without a link,
    // whose start is that of the run, knowing only where a link's text holds a "#";
    // code lines are pieces as for the model, and code has no info string.
    TextOnly,
};

// Whether a table's cells are read into its rows: the page's tables need them; a
// reader that keeps each table as its Markdown does not, and skips their pieces.
enum class Cells : std::uint8_t {
    Read,
    Skip,
};

// The parser options every note is read with.
commonmark::Options options();
// Whether the text event `text` of `markdown` starts with a "#" the note wrote
// escaped ("\#") or as a character reference ("&#35;"): such a "#" opens no tag.
bool opens_with_written_hash(std::string_view markdown, commonmark::Event const& text);
// The info string of the fence that opens `source`, as written: its escapes and
// references are kept, for a reader reads them again. Empty without one.
std::string_view fence_info(std::string_view source);
// The tags of the blocks `text` reads as, at its top level.
std::vector<commonmark::Tag> top_level_tags(std::string_view text);

std::vector<TopBlock> top_blocks(std::string_view text);

// The same entries, each handed to `sink` as soon as no later text can change it,
// so a reader need not hold them all; `sink` returns false to end the scan early.
using EntrySink = std::function<bool(TopBlock&&)>;
void scan(std::string_view text, EntrySink const& sink, Detail detail = Detail::Model, Cells cells = Cells::Read);

}
