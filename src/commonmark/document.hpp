#pragma once

// The block structure of one parse: a tree of blocks in one vector, the content lines of the
// leaf blocks, and the link reference and footnote definitions. Built once by blocks::parse,
// then walked by the pull parser, which runs the inline parser on each leaf as it gets there.

#include "commonmark/commonmark.hpp"

#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace commonmark {

inline constexpr uint32_t NO_BLOCK = UINT32_MAX;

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
// prefix) followed by text[start, end()); eol() is just past its line ending. Kept to 16
// bytes: dense Markdown has a line per few bytes, and all of them live until the walk.
// Lines and blocks are made in place by their constructors (emplace_back): one built aside
// and copied in is read back with wider loads than it was just written with, which stalls.
struct Line {
    Line(size_t start, size_t end, size_t eol, uint8_t pad = 0)
        : start(start)
        , length(static_cast<uint32_t>(end - start))
        , eol_length(static_cast<uint8_t>(eol - end))
        , pad(pad)
    {
    }

    size_t start = 0;
    uint32_t length = 0;
    uint8_t eol_length = 0;
    uint8_t pad = 0;

    size_t end() const { return start + length; }
    size_t eol() const { return start + length + eol_length; }
    void set_end(size_t end) { length = static_cast<uint32_t>(end - start); }
};

// Dense Markdown has a block per few bytes and every block lives until the walk, so the
// record is packed: one-byte fields first, then 32-bit ones, offsets last.
struct Block {
    Block() = default;
    Block(BlockKind kind, uint32_t parent, size_t start, size_t end)
        : kind(kind)
        , parent(parent)
        , start(start)
        , end(end)
    {
    }

    BlockKind kind = BlockKind::Document;
    bool open = true;
    uint8_t level = 0;           // Heading
    bool setext = false;         // Heading
    char marker = 0;             // List and Item: '-', '+', '*', '.' or ')'; CodeBlock: fence character
    bool ordered = false;        // List
    bool tight = true;           // List
    uint8_t html_type = 0;       // HtmlBlock: 1..7
    uint32_t parent = NO_BLOCK;
    uint32_t first_child = NO_BLOCK;
    uint32_t last_child = NO_BLOCK;
    uint32_t next = NO_BLOCK;
    uint32_t first_line = 0;     // line numbers, for the tightness of lists
    uint32_t last_line = 0;
    uint32_t lines_begin = 0;    // content lines in Document::lines
    uint32_t lines_count = 0;
    uint32_t content_indent = 0; // Item: columns of its content; CodeBlock: indentation of the fence
    uint32_t fence_length = 0;   // CodeBlock, 0 for indented code
    uint32_t number = 1;         // List: start number (at most nine digits); Table: columns
    uint32_t detail = 0;         // CodeBlock, FootnoteDefinition, MetadataBlock: index in
                                 // Document::details; Table: first index in Document::alignments
    size_t start = 0;            // source range of the whole block
    size_t end = 0;
};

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
    std::vector<Block> blocks;
    std::vector<Line> lines;
    std::vector<Alignment> alignments;
    std::vector<Range> details; // info strings, footnote labels, front matter content
    std::unordered_map<std::string, LinkDefinition> links;   // by normalised label
    std::unordered_set<std::string> footnotes;               // normalised labels
    std::deque<std::string> strings; // texts made while parsing; a deque never moves them
    size_t reference_bytes = 0;      // destinations and titles repeated by references so far

    std::string_view keep(std::string text)
    {
        return strings.emplace_back(std::move(text));
    }
};

} // namespace commonmark
