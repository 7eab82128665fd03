/*
 * Pins down the block model that notes are built on: how styled spans cover a block's text, how
 * blocks get their identity, and how list numbers are worked out. A block holds its text once, and
 * its spans are consecutive lengths over that text, so a span's position is the sum of the lengths
 * before it. Blocks made here go through Block::plain, which gives the text a single unstyled
 * span, or Block::make, which takes spans and tidies them. Expected values are whole spans or
 * lists compared with ==, so a wrong length, flag or link fails the test.
 */
#include "note/doc.hpp"

#include <gtest/gtest.h>

using namespace note::doc;

namespace {

// Builds a span from its length and style alone; a null link means the text is not linked.
Span span(std::uint64_t len, bool bold = false, bool italic = false, SharedText link = nullptr)
{
    Span s;
    s.len = len;
    s.style.bold = bold;
    s.style.italic = italic;
    s.style.link = std::move(link);
    return s;
}

}

TEST(NoteBlock, PlainCoversTheTextWithOneUnstyledSpan)
{
    auto const empty = Block::plain(BlockKind::paragraph(), "");
    // Empty text gets no span at all, not one of length 0, so code reading spans[0] must check
    // first.
    EXPECT_TRUE(empty.spans.empty());

    auto const two = Block::plain(BlockKind::paragraph(), "ab");
    ASSERT_EQ(two.spans.size(), 1u);
    EXPECT_EQ(two.spans[0], span(2));
    // A block made in code has no record of a parse and no Markdown of its own; both stay unset.
    EXPECT_FALSE(two.source.has_value());
    EXPECT_FALSE(two.source_markdown);
    EXPECT_TRUE(two.info_text().empty());
    EXPECT_EQ(two.depth, 0);
}

TEST(NoteBlock, NewBlocksDrawIdThenRevisionFromOneCounter)
{
    auto const a = Block::plain(BlockKind::paragraph(), "a");
    auto const b = Block::plain(BlockKind::paragraph(), "b");
    // The id is drawn first and the revision next: if a gets 10 and 11, b gets 12 and 13. An id
    // and a revision therefore never share a number. The exact steps hold only while nothing else
    // draws from the counter between the two calls.
    EXPECT_EQ(a.revision, a.id + 1);
    EXPECT_EQ(b.id, a.id + 2);
    EXPECT_EQ(b.revision, a.id + 3);
    EXPECT_GT(next_counter(), b.revision);
}

TEST(NoteBlock, CloneKeepsIdentityAndSharesStrings)
{
    auto block = Block::plain(BlockKind::code(), "x");
    block.info = share("rust");
    block.source_markdown = share("```rust\nx\n```");
    // The fields are given values a new block would not have, such as a depth of 2 where it starts
    // at 0, so that one left out by clone shows up.
    block.depth = 2;
    ParseSource memo;
    memo.prev_id = 7;
    memo.gap = share("\n\n");
    memo.kind = 6;
    block.source = memo;
    auto const copy = block.clone();
    // A clone stands for the same block, so it must not draw a new id or revision from the counter
    // as Block::plain does.
    EXPECT_EQ(copy.id, block.id);
    EXPECT_EQ(copy.revision, block.revision);
    EXPECT_EQ(copy.info, block.info);
    EXPECT_EQ(copy.source_markdown, block.source_markdown);
    EXPECT_EQ(copy.source, block.source);
    EXPECT_EQ(copy.depth, 2);
}

TEST(NoteSpan, NormalizeDropsEmptySpansAndMergesEqualNeighbours)
{
    struct Case {
        char const* name;
        std::vector<Span> spans;
        std::vector<Span> expected;
    };
    auto const x1 = share("x");
    // The same letters in a separate string: links count as equal by their text, so spans linked
    // to x1 and x2 must merge.
    auto const x2 = share("x");
    auto const y = share("y");
    std::vector<Case> const cases {
        { "bold runs around an empty span", { span(3, true), span(0, false, true), span(2, true) }, { span(5, true) } },
        { "only empty spans", { span(0), span(0, true) }, {} },
        { "equal links in different strings", { span(1, false, false, x1), span(2, false, false, x2) }, { span(3, false, false, x1) } },
        { "different links", { span(1, false, false, x1), span(2, false, false, y) }, { span(1, false, false, x1), span(2, false, false, y) } },
        { "a link and none", { span(1, false, false, x1), span(2) }, { span(1, false, false, x1), span(2) } },
        { "different flags", { span(1, true), span(1, false, true), span(1, false, true) }, { span(1, true), span(2, false, true) } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // The spans have to cover the text exactly, so the text is made as long as their lengths
        // add up to. In the first case that is 3 + 0 + 2 = 5, and the two bold runs become
        // neighbours only once the empty italic span between them is gone. With only empty spans
        // the text is empty too.
        std::uint64_t total = 0;
        for (auto const& s : c.spans)
            total += s.len;
        auto const block = Block::make(BlockKind::paragraph(), std::string(total, 'a'), c.spans);
        EXPECT_EQ(block.spans, c.expected);
    }
}

TEST(NoteSpan, SpansBetweenCutTheSpansToTheRange)
{
    struct Case {
        char const* name;
        std::uint64_t begin;
        std::uint64_t end;
        std::vector<Span> expected;
    };
    auto const link = share("[[x");
    // "aaabbbbcc": plain, bold, a link.
    auto const block = Block::make(BlockKind::paragraph(), "aaabbbbcc", { span(3), span(4, true), span(2, false, false, link) });
    std::vector<Case> const cases {
        { "the whole text", 0, 9, { span(3), span(4, true), span(2, false, false, link) } },
        { "inside one span", 4, 6, { span(2, true) } },
        { "across a boundary", 2, 5, { span(1), span(2, true) } },
        { "on the boundaries", 3, 7, { span(4, true) } },
        { "the last span's tail, its link kept", 8, 9, { span(1, false, false, link) } },
        { "an empty range", 5, 5, {} },
        { "past the text", 9, 12, {} },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // The range 2 to 5 takes one character from the plain span and two from the bold one. A
        // cut piece keeps its style and link, a span that only touches the range is left out
        // instead of coming back with length 0, and a range past the text gives an empty list, not
        // an error.
        EXPECT_EQ(spans_between(block, c.begin, c.end), c.expected);
    }
}

TEST(NoteDocModel, IsNeverEmpty)
{
    DocModel const fresh;
    // Code may rely on blocks[0] being there: a model made from nothing, or from an empty list,
    // holds one block. For the default model that is an empty paragraph.
    ASSERT_EQ(fresh.blocks.size(), 1u);
    EXPECT_TRUE(fresh.blocks[0]->kind.is(BlockKind::Tag::Paragraph));
    EXPECT_TRUE(fresh.blocks[0]->text.empty());
    EXPECT_EQ(DocModel(std::vector<SharedBlock> {}).blocks.size(), 1u);
}

TEST(NoteBlockKind, TagsAndKindCodesAreFixed)
{
    struct Case {
        BlockKind kind;
        // The tag and the code are two separate numberings: a paragraph has tag 3 but code 0.
        // Reordering the tags or renumbering the codes has to fail here.
        int tag;
        int code;
    };
    std::vector<Case> const cases {
        { BlockKind::bullet('-'), 0, 2 },
        { BlockKind::numbered(1, '.'), 1, 3 },
        { BlockKind::todo('-', false), 2, 4 },
        { BlockKind::paragraph(), 3, 0 },
        { BlockKind::heading(1), 4, 1 },
        { BlockKind::quote(), 6, 5 },
        { BlockKind::code(), 7, 6 },
        { BlockKind::divider(), 8, 7 },
        { BlockKind::raw(), 9, 8 },
    };
    for (auto const& c : cases) {
        EXPECT_EQ(static_cast<int>(c.kind.tag), c.tag);
        EXPECT_EQ(c.kind.code_number(), c.code);
    }
}

// A change of delimiter starts a new list: "3)" after "3." is not renumbered 4).
TEST(NoteListNumbers, CountFromEachRunsStart)
{
    // Depth is set after the block is made, as Block::plain starts it at 0.
    auto const item = [](BlockKind kind, std::uint8_t depth = 0, std::string text = "x") {
        auto block = share(Block::plain(kind, std::move(text)));
        block->depth = depth;
        return block;
    };
    // Reused for several items, all written as 1, to show that only the first number of a run
    // counts and later ones are counted on from it.
    auto const one = BlockKind::numbered(1, '.');
    std::vector<SharedBlock> const blocks {
        item(one),
        item(one),
        item(BlockKind::numbered(3, ')'), 1),
        item(BlockKind::numbered(1, ')'), 1),
        item(one),
        item(BlockKind::bullet('-')),
        item(BlockKind::numbered(5, '.')),
        item(BlockKind::paragraph(), 0, ""),
        item(one),
        item(BlockKind::numbered(7, ')')),
        item(BlockKind::numbered(1, ')')),
    };
    // The nested items count 3, 4 from their own start, and the outer list then goes on with 3 as
    // if they were not there. The bullet and the empty paragraph have no number and end the run,
    // so the next items start at their written 5 and 1. The last two switch to ")" and count from
    // 7.
    std::vector<std::optional<std::uint64_t>> const expected { 1, 2, 3, 4, 3, std::nullopt, 5, std::nullopt, 1, 7, 8 };
    EXPECT_EQ(list_numbers(blocks), expected);
}
