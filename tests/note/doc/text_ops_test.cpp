/*
 * Checks the document model's edits and queries on small notes built by hand, below the level of
 * keys and menus. The helpers make spans and blocks, model_of wraps blocks into a model, and the
 * tests compare single fields or the one-line dumps of test::block_text and test::spans_text,
 * which show several properties at once. Offsets and span lengths count bytes of a block's text,
 * without any Markdown markers. Several tests make more than one edit on the same block or model,
 * so their later expectations rest on the calls above them.
 */
#include "note/doc.hpp"
#include "note/markdown.hpp"

#include "../model_text.hpp"

#include <gtest/gtest.h>

using namespace note::doc;
using Tag = BlockKind::Tag;

namespace {

Span plain(std::uint64_t len)
{
    Span s;
    s.len = len;
    return s;
}

Span bold(std::uint64_t len)
{
    Span s = plain(len);
    s.style.bold = true;
    return s;
}

SpanStyle bold_style()
{
    SpanStyle style;
    style.bold = true;
    return style;
}

// The blocks come in by value and are moved on, so a block the caller keeps is a separate copy
// with the same id. The delete tests use that to recognise a block by the id they noted before.
DocModel model_of(std::vector<Block> blocks)
{
    std::vector<SharedBlock> shared;
    for (auto& b : blocks)
        shared.push_back(share(std::move(b)));
    return DocModel(std::move(shared));
}

Block with_depth(Block block, std::uint8_t depth)
{
    block.depth = depth;
    return block;
}

// Holds when no span is empty, no two neighbours have equal styles and the lengths add up to the
// text's bytes. An empty text without spans passes, as both sums are 0.
bool spans_normalised(Block const& block)
{
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < block.spans.size(); ++i) {
        if (block.spans[i].len == 0 || (i > 0 && block.spans[i - 1].style == block.spans[i].style))
            return false;
        total += block.spans[i].len;
    }
    return total == block.text.size();
}

}

TEST(NotePositions, ClampKeepsBlockAndCharacterBoundaries)
{
    // The second text is 6 bytes long, its accented letter taking bytes 1 and 2. So offset 2 falls
    // inside that letter and goes back to 1, while block 5 becomes the last block and offset 100
    // its end.
    DocModel const model = model_of({ Block::plain(BlockKind::paragraph(), "ab"), Block::plain(BlockKind::paragraph(), "h\xC3\xA9llo") });
    struct Case {
        DocPos in;
        DocPos out;
    } const cases[] = {
        { { 5, 100 }, { 1, 6 } },
        { { 1, 2 }, { 1, 1 } },
        { { 0, 1 }, { 0, 1 } },
        { { 0, 9 }, { 0, 2 } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.in.block << "," << c.in.offset);
        EXPECT_EQ(clamp(model, c.in), c.out);
    }
    // The selection's first position lies after its second; start and end must still come out in
    // document order.
    DocSelection const backward { { 1, 3 }, { 0, 1 } };
    EXPECT_EQ(backward.start(), (DocPos { 0, 1 }));
    EXPECT_EQ(backward.end(), (DocPos { 1, 3 }));
}

TEST(NoteBlockEdits, TypingIntoABoldSpanKeepsSpansNormalised)
{
    Block bolded = Block::make(BlockKind::paragraph(), "abcd", { bold(4) });
    Block same = bolded;
    // Text of the same style joins the span around it, so 4 bold bytes become 5 and no second span
    // appears.
    same.insert_text(2, "X", bold_style());
    EXPECT_EQ(test::spans_text(same.spans), "[5 b]");
    Block mixed = bolded;
    mixed.insert_text(2, "X", {});
    EXPECT_EQ(test::spans_text(mixed.spans), "[2 b|1|2 b]");
    EXPECT_EQ(mixed.text, "abXcd");
    // Taking the plain byte out again makes the two bold halves neighbours, which must merge back
    // into a single span of 4.
    mixed.delete_text(2, 3);
    EXPECT_EQ(test::spans_text(mixed.spans), "[4 b]");
    // The result is the index of the span that begins at the offset. At 0 and at the end, 4,
    // nothing is cut; at 1 the span becomes 1 and 3. The order matters, since after that cut
    // offset 4 would give 2.
    EXPECT_EQ(mixed.split_span_at(0), 0u);
    EXPECT_EQ(mixed.split_span_at(4), 1u);
    EXPECT_EQ(mixed.split_span_at(1), 1u);
    EXPECT_EQ(test::spans_text(mixed.spans), "[1 b|3 b]");
}

TEST(NoteModelEdits, InsertTextFollowsTheBlockKind)
{
    struct Case {
        char const* name;
        BlockKind kind;
        std::string text;
        BlockKind kind_after;
    } const cases[] = {
        { "heading joins lines", BlockKind::heading(2), "a b", BlockKind::heading(2) },
        { "paragraph keeps line feeds", BlockKind::paragraph(), "a\nb", BlockKind::paragraph() },
        { "divider becomes a paragraph", BlockKind::divider(), "a\nb", BlockKind::paragraph() },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        DocModel model = model_of({ Block::plain(c.kind, "") });
        DocPos const after = model.insert_text(0, 0, "a\nb", {});
        // The position is the same for each kind: where the heading takes a space for the line
        // feed, that is one byte for one byte.
        EXPECT_EQ(after, (DocPos { 0, 3 }));
        EXPECT_EQ(model.blocks[0]->text, c.text);
        EXPECT_EQ(model.blocks[0]->kind, c.kind_after);
    }
}

TEST(NoteModelEdits, DeleteRangeAcrossBlocksLeavesOneBlock)
{
    Block heading = Block::plain(BlockKind::heading(1), "Title");
    Block para = Block::make(BlockKind::paragraph(), "body text", { plain(5), bold(4) });
    Block todo = with_depth(Block::plain(BlockKind::todo('*', true), "item here"), 1);
    std::uint64_t const heading_id = heading.id;

    DocModel middle = model_of({ heading, para });
    // "Ti" from the heading meets "y text" from the paragraph. The 2 plain bytes left of each side
    // merge into 4, the bold word follows, and kind and id are the first block's.
    middle.delete_range({ 0, 2 }, { 1, 3 });
    ASSERT_EQ(middle.blocks.size(), 1u);
    EXPECT_EQ(test::block_text(*middle.blocks[0]), "heading1 0 \"Tiy text\" [4|4 b]");
    EXPECT_EQ(middle.blocks[0]->id, heading_id);

    DocModel whole = model_of({ heading, todo });
    whole.delete_range({ 0, 0 }, { 1, 5 });
    ASSERT_EQ(whole.blocks.size(), 1u);
    EXPECT_EQ(test::block_text(*whole.blocks[0]), "todo(* x) 1 \"here\" [4]");
    EXPECT_EQ(whole.blocks[0]->id, heading_id);

    DocModel untouched = model_of({ heading, para });
    // A range whose start lies after its end changes nothing, and neither does an empty one.
    untouched.delete_range({ 1, 3 }, { 0, 2 });
    untouched.delete_range({ 1, 3 }, { 1, 3 });
    EXPECT_EQ(untouched.blocks[0]->text, "Title");
    EXPECT_EQ(untouched.blocks[1]->text, "body text");
}

TEST(NoteModelEdits, SplitCopiesTheKindWithItsPayload)
{
    Block numbered = Block::plain(BlockKind::numbered(4, ')'), "ab");
    Block code = Block::plain(BlockKind::code(), "x\ny");
    code.info = share("rust");
    struct Case {
        char const* name;
        Block block;
        std::uint64_t offset;
        char const* first;
        char const* second;
    } const cases[] = {
        { "numbered keeps its start", numbered, 1, "numbered(4)) 0 \"a\" [1]", "numbered(4)) 0 \"b\" [1]" },
        { "code keeps its language", code, 2, "code 0 \"x\n\" [2] info=rust", "code 0 \"y\" [1] info=rust" },
        { "at offset 0 the first is empty", numbered, 0, "numbered(4)) 0 \"\" []", "numbered(4)) 0 \"ab\" [2]" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        DocModel model = model_of({ c.block });
        // The position returned is the start of the second block, also for offset 0, where it is
        // the first block that ends up empty. The number is copied, not counted on: numbered(4)
        // gives two blocks with 4.
        EXPECT_EQ(model.split_block(0, c.offset), (DocPos { 1, 0 }));
        EXPECT_EQ(test::block_text(*model.blocks[0]), c.first);
        EXPECT_EQ(test::block_text(*model.blocks[1]), c.second);
        EXPECT_EQ(model.blocks[1]->info_text(), model.blocks[0]->info_text());
        // The second half is a block of its own, with a revision one past its id and no source
        // taken over.
        EXPECT_EQ(model.blocks[1]->revision, model.blocks[1]->id + 1);
        EXPECT_FALSE(model.blocks[1]->source);
    }
}

TEST(NoteModelEdits, JoinAndRemoveKeepAModel)
{
    Block code = Block::plain(BlockKind::code(), "x");
    code.info = share("rust");
    DocModel divider = model_of({ Block::plain(BlockKind::divider(), ""), code });
    // A divider has no text to keep, so the joined block takes the code kind of its neighbour, but
    // not its language.
    EXPECT_EQ(divider.join_with_next(0), (DocPos { 0, 0 }));
    EXPECT_EQ(test::block_text(*divider.blocks[0]), "code 0 \"x\" [1]");
    EXPECT_EQ(divider.blocks[0]->info_text(), "");

    DocModel para = model_of({ Block::plain(BlockKind::paragraph(), "ab"), Block::plain(BlockKind::heading(2), "cd") });
    // Otherwise the upper block's kind stays, and the position is the seam, 2, where "ab" ended.
    EXPECT_EQ(para.join_with_next(0), (DocPos { 0, 2 }));
    EXPECT_EQ(test::block_text(*para.blocks[0]), "paragraph 0 \"abcd\" [4]");

    std::uint64_t const old_id = para.blocks[0]->id;
    // A model keeps at least one block: removing the last one puts an empty paragraph in its
    // place. Its new id shows that it isn't the old block emptied.
    para.remove_block(0);
    ASSERT_EQ(para.blocks.size(), 1u);
    EXPECT_EQ(test::block_text(*para.blocks[0]), "paragraph 0 \"\" []");
    EXPECT_NE(para.blocks[0]->id, old_id);

    std::uint64_t const only = para.blocks[0]->id;
    EXPECT_TRUE(para.remove_block_by_id(only));
    EXPECT_EQ(para.blocks.size(), 1u);
    EXPECT_NE(para.blocks[0]->id, only);
    // The id went with the block it named, so a second removal finds nothing and reports false.
    EXPECT_FALSE(para.remove_block_by_id(only));
}

TEST(NoteModelEdits, InsertedBlocksAreFreshCopies)
{
    Block source = Block::plain(BlockKind::bullet('-'), "item");
    source.source_markdown = share("- item");
    DocModel model = model_of({ Block::plain(BlockKind::paragraph(), "a") });
    std::vector<Block> const added { source };
    // Index 1 equals the number of blocks, so this appends. The copy gets its own id and drops the
    // Markdown it was read from.
    model.insert_blocks(1, added);
    ASSERT_EQ(model.blocks.size(), 2u);
    EXPECT_EQ(test::block_text(*model.blocks[1]), "bullet(-) 0 \"item\" [4]");
    EXPECT_NE(model.blocks[1]->id, source.id);
    EXPECT_FALSE(model.blocks[1]->source_markdown);
    model.insert_blocks(0, added);
    EXPECT_EQ(model.blocks[0]->text, "item");
}

TEST(NoteModelEdits, BlockMutCopiesSharedBlocksOnly)
{
    DocModel model = model_of({ Block::plain(BlockKind::paragraph(), "a") });
    // This second owner is what makes block_mut copy; without it the write would go straight into
    // the model's block.
    SharedBlock const held = model.blocks[0];
    held->source_markdown = share("a");
    std::uint64_t const revision = held->revision;
    // The copy keeps the id but gets a later revision and loses its source Markdown, which no
    // longer vouches for a block about to change. The held block keeps its own.
    Block& written = block_mut(model.blocks, 0);
    EXPECT_NE(&written, held.get());
    EXPECT_EQ(written.id, held->id);
    EXPECT_GT(written.revision, revision);
    EXPECT_FALSE(written.source_markdown);
    EXPECT_TRUE(held->source_markdown);
    EXPECT_TRUE(Block::same_content(written, *held));
    // Now the model alone owns the block, so the second call hands out the same object.
    Block* const again = &block_mut(model.blocks, 0);
    EXPECT_EQ(again, &written);
}

TEST(NoteModelEdits, SameContentComparesWhatIsShown)
{
    Block const todo = Block::plain(BlockKind::todo('-', false), "t");
    Block ticked = todo;
    ticked.kind.checked = true;
    EXPECT_FALSE(Block::same_content(todo, ticked));
    Block a = Block::plain(BlockKind::paragraph(), "x");
    Block b = Block::plain(BlockKind::paragraph(), "x");
    // The info string counts for code blocks only; on a paragraph it makes no difference.
    b.info = share("lang");
    EXPECT_TRUE(Block::same_content(a, b));
    Block code_a = Block::plain(BlockKind::code(), "x");
    Block code_b = code_a;
    code_b.info = share("lang");
    EXPECT_FALSE(Block::same_content(code_a, code_b));
    Block styled = Block::make(BlockKind::paragraph(), "x", { bold(1) });
    EXPECT_FALSE(Block::same_content(a, styled));
    EXPECT_FALSE(Block::same_content(a, with_depth(a, 1)));
}

TEST(NoteModelEdits, SharedRawBlockHasOneRawSpan)
{
    SharedBlock const raw = Block::new_shared_raw(BlockKind::paragraph(), 2, "![a](b.png)");
    EXPECT_EQ(test::block_text(*raw), "paragraph 2 \"![a](b.png)\" [11 r]");
    EXPECT_EQ(raw->revision, raw->id + 1);
}

TEST(NoteModelEdits, LineStartsInRange)
{
    struct Case {
        std::uint64_t start;
        std::uint64_t end;
        std::vector<std::uint64_t> starts;
    } const cases[] = {
        { 2, 2, { 2 } },
        { 1, 4, { 0, 2, 4 } },
        { 1, 1, { 0 } },
        { 0, 5, { 0, 2, 4 } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.start << ".." << c.end);
        // The lines start at bytes 0, 2 and 4. A position inside a line counts for that line's
        // start, so 1..4 gives all three, and an end that is itself a line start is included.
        EXPECT_EQ(line_starts_in_range("a\nb\nc", c.start, c.end), c.starts);
    }
}

// The end is one past the section's last block, so 2 means the heading and one paragraph. A block
// that isn't a heading is a section of itself alone, ending at 1.
TEST(NoteModelEdits, SectionEndStopsAtRankAndDoubleBlank)
{
    auto const p = [](char const* text) { return Block::plain(BlockKind::paragraph(), text); };
    auto const h = [](std::uint8_t level) { return Block::plain(BlockKind::heading(level), "h"); };
    struct Case {
        char const* name;
        std::vector<Block> blocks;
        std::size_t end;
    } const cases[] = {
        { "two blanks end it", { h(1), p("a"), p(""), p(""), p("b") }, 2 },
        { "one blank is passed over", { h(1), p("a"), p(""), p("b") }, 4 },
        { "a lower heading belongs", { h(1), p("a"), h(2), p("b") }, 4 },
        { "a same heading ends it", { h(2), p("a"), h(2), p("b") }, 2 },
        { "a divider ends it", { h(1), p("a"), Block::plain(BlockKind::divider(), ""), p("b") }, 2 },
        { "not a heading", { p("a"), p("b") }, 1 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(section_end(model_of(c.blocks).blocks, 0), c.end);
    }
}

TEST(NoteModelEdits, EveryEditKeepsSpansNormalised)
{
    Block block = Block::make(BlockKind::paragraph(), "abcdef", { plain(2), bold(2), plain(2) });
    // The text becomes "abcdzzef"; deleting bytes 1 to 5 then takes "bcdz" and with it the whole
    // bold span, so the plain rests on both sides have to merge.
    block.insert_text(4, "zz", {});
    EXPECT_TRUE(spans_normalised(block));
    block.delete_text(1, 5);
    EXPECT_TRUE(spans_normalised(block));
    EXPECT_EQ(block.text, "azef");
}
