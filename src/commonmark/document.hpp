#pragma once

// The block structure of one parse: the blocks in document order in one vector, the content lines of the
// leaf blocks, and the link reference and footnote definitions. Built once by blocks::parse,
// then walked by the pull parser, which runs the inline parser on each leaf as it gets there.

#include "commonmark/commonmark.hpp"
#include "commonmark/records.hpp"

#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace commonmark {

enum class BlockKind : uint8_t {
    Document,
    BlockQuote,
    List,
    Item,
    FootnoteDefinition,
    Paragraph,
    Heading,
    ThematicBreak,
    CodeBlock,
    HtmlBlock,
    Table,
    MetadataBlock,
};

// One content line of a leaf block: `pad` spaces (the rest of a tab split by a container
// prefix) followed by text[start, end()); eol() is just past its line ending. Kept to 12
// bytes: dense Markdown has a line per few bytes, and all of them live until the walk.
// Offsets fit in 32 bits because a parse reads at most limits::MAX_TEXT_SIZE bytes.
// Lines and blocks are made in place by their constructors (emplace_back): one built aside
// and copied in is read back with wider loads than it was just written with, which stalls.
struct Line {
    Line(size_t start, size_t end, size_t eol, uint8_t pad = 0)
        : start(static_cast<uint32_t>(start))
        , length(static_cast<uint32_t>(end - start))
        , eol_length(static_cast<uint8_t>(eol - end))
        , pad(pad)
    {
    }

    uint32_t start = 0;
    uint32_t length = 0;
    uint8_t eol_length = 0;
    uint8_t pad = 0;

    size_t end() const { return size_t {start} + length; }
    size_t eol() const { return size_t {start} + length + eol_length; }
    void set_end(size_t end) { length = static_cast<uint32_t>(end - start); }
};

// One block of the document, in document order: a container's children follow it. Dense
// Markdown has a block per few bytes and every block lives until the walk, so the record
// holds only what the walk reads, in 24 bytes; what only reading the lines needs stays with
// the open blocks. No record marks where a container ends: `closes` counts the containers
// that end just before a block, and those still open end with the document.
struct Block {
    Block(BlockKind kind, uint8_t closes, size_t start, uint32_t lines_begin)
        : kind(kind)
        , closes(closes)
        , start(static_cast<uint32_t>(start))
        , lines_begin(lines_begin)
    {
    }

    BlockKind kind = BlockKind::Paragraph;
    uint8_t closes = 0;       // containers that end before this block starts
    uint8_t level = 0;        // Heading
    bool setext : 1 = false;  // Heading
    bool ordered : 1 = false; // List
    bool tight : 1 = true;    // List
    bool fenced : 1 = false;  // CodeBlock
    uint32_t start = 0;       // source range of the whole block
    uint32_t end = 0;
    uint32_t lines_begin = 0; // content lines in Document::lines
    uint32_t lines_count = 0;
    uint32_t detail = 0;      // List: start number (at most nine digits); CodeBlock, Table,
                              // FootnoteDefinition, MetadataBlock: index in Document::details
};
static_assert(sizeof(Block) == 24);
static_assert(sizeof(Line) == 12);

struct LinkDefinition {
    std::string_view destination;
    std::string_view title;
};

struct Document {
    Document(std::string_view text, Options options)
        : text(text)
        , options(options)
    {
    }

    std::string_view text;
    Options options;
    Records<Block> blocks;
    Records<Line> lines;
    std::vector<Alignment> alignments;
    // Info strings, footnote labels, front matter content; a table's alignments as a range
    // of `alignments`.
    std::vector<Range> details;
    std::unordered_map<std::string, LinkDefinition> links;   // by normalised label
    // The source ranges of the lines that link reference definitions took, in order:
    // they give no events.
    std::vector<Range> definition_lines;
    std::unordered_set<std::string> footnotes;               // normalised labels
    std::deque<std::string> strings; // texts made while parsing; a deque never moves them
    size_t reference_bytes = 0;      // destinations and titles repeated by references so far

    std::string_view keep(std::string text)
    {
        return strings.emplace_back(std::move(text));
    }
};

} // namespace commonmark
