#pragma once

// The block structure of one parse: a tree of blocks in one vector, the content lines of the
// leaf blocks, and the link reference and footnote definitions. Built once by blocks::parse,
// then walked by the pull parser, which runs the inline parser on each leaf as it gets there.

#include "commonmark.hpp"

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
// prefix) followed by text[start, end); `eol` is just past its line ending.
struct Line {
    size_t start = 0;
    size_t end = 0;
    size_t eol = 0;
    uint8_t pad = 0;
};

struct Block {
    BlockKind kind = BlockKind::Document;
    bool open = true;
    uint32_t parent = NO_BLOCK;
    uint32_t first_child = NO_BLOCK;
    uint32_t last_child = NO_BLOCK;
    uint32_t next = NO_BLOCK;
    size_t start = 0; // source range of the whole block
    size_t end = 0;
    size_t first_line = 0; // line numbers, for the tightness of lists
    size_t last_line = 0;
    uint32_t lines_begin = 0; // content lines in Document::lines
    uint32_t lines_count = 0;

    uint8_t level = 0;           // Heading
    bool setext = false;         // Heading
    char marker = 0;             // List and Item: '-', '+', '*', '.' or ')'; CodeBlock: fence character
    bool ordered = false;        // List
    bool tight = true;           // List
    uint64_t start_number = 1;   // List and Item
    uint32_t content_indent = 0; // Item: columns of its content; CodeBlock: indentation of the fence
    uint32_t fence_length = 0;   // CodeBlock, 0 for indented code
    uint8_t html_type = 0;       // HtmlBlock: 1..7
    Range info;                  // CodeBlock info string; FootnoteDefinition label
    uint32_t alignments_begin = 0; // Table
    uint32_t alignments_count = 0;
};

struct LinkDefinition {
    std::string_view destination;
    std::string_view title;
};

struct Document {
    std::string_view text;
    Options options;
    std::vector<Block> blocks;
    std::vector<Line> lines;
    std::vector<Alignment> alignments;
    std::unordered_map<std::string, LinkDefinition> links;   // by normalised label
    std::unordered_set<std::string> footnotes;               // normalised labels
    std::deque<std::string> strings; // texts made while parsing; a deque never moves them

    std::string_view keep(std::string text)
    {
        return strings.emplace_back(std::move(text));
    }
};

} // namespace commonmark
