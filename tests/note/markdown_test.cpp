#include "note/markdown.hpp"

#include "model_text.hpp"

#include <gtest/gtest.h>

using namespace note;
using doc::Block;
using doc::BlockKind;
using doc::DocModel;
using doc::SharedBlock;

namespace {

std::string shape(std::string_view markdown)
{
    return test::model_text(markdown::parse(markdown));
}

SharedBlock block(BlockKind kind, std::string text, std::uint8_t depth = 0)
{
    auto b = doc::share(Block::plain(kind, std::move(text)));
    b->depth = depth;
    return b;
}

DocModel model(std::vector<SharedBlock> blocks)
{
    return DocModel(std::move(blocks));
}

}

TEST(NoteMarkdownParse, MakesBlocksOfEntries)
{
    struct Case {
        char const* name;
        std::string_view markdown;
        std::string_view blocks;
    };
    std::vector<Case> const cases {
        { "empty text", "", "paragraph 0 \"\" []\n" },
        { "two line feeds", "\n\n", "paragraph 0 \"\" []\nparagraph 0 \"\" []\nparagraph 0 \"\" []\n" },
        { "three blank lines between paragraphs", "a\n\n\n\nb",
            "paragraph 0 \"a\" [1]\nparagraph 0 \"\" []\nparagraph 0 \"\" []\nparagraph 0 \"b\" [1]\n" },
        { "a blank line at the start", "\npara", "paragraph 0 \"\" []\nparagraph 0 \"para\" [4]\n" },
        { "two final line feeds", "para\n\n", "paragraph 0 \"para\" [4]\nparagraph 0 \"\" []\n" },
        { "front matter", "---\nview: board\n---\n\nText",
            "raw 0 \"---\nview: board\n---\" [19]\nparagraph 0 \"Text\" [4]\n" },
        { "empty todo", "- [ ]", "todo(- _) 0 \"\" []\n" },
        { "empty starred todo", "* [ ]", "todo(* _) 0 \"\" []\n" },
        { "empty checked todo", "- [x]", "todo(- x) 0 \"\" []\n" },
        { "todo with text", "- [X] done *now*", "todo(- x) 0 \"done now\" [5|3 i]\n" },
        { "todo whose text is on the next line", "- [ ]\n  below",
            "todo(- _) 0 \"\" []\nparagraph 0 \"below\" [5]\n" },
        { "text opening with a tab after an empty todo", "- [ ]\n\n&#9;x", "todo(- _) 0 \"\" []\nparagraph 0 \"\tx\" [2]\n" },
        { "parenthesis delimiter", "1) a\n2) b", "numbered(1)) 0 \"a\" [1]\nnumbered(2)) 0 \"b\" [1]\n" },
        { "list from three", "3. a\n4. b\n5. c",
            "numbered(3.) 0 \"a\" [1]\nnumbered(4.) 0 \"b\" [1]\nnumbered(5.) 0 \"c\" [1]\n" },
        { "quote of two paragraphs", "> a\n>\n> b", "quote 0 \"a\" [1]\nquote 0 \"b\" [1]\n" },
        { "quote holding a list", "> a\n> - b", "raw 0 \"> a\n> - b\" [9]\n" },
        { "table", "| a |\n|---|\n| 1 |", "raw 0 \"| a |\n|---|\n| 1 |\" [17]\n" },
        { "fenced code", "```rust\nfn x\n```", "code 0 \"fn x\" [4] info=rust\n" },
        { "fenced code with a long info", "~~~ python title=\"a\" \nx\n~~~", "code 0 \"x\" [1] info=python title=\"a\"\n" },
        { "indented code", "    code\n", "code 0 \"code\" [4]\n" },
        { "item with a second paragraph", "- a\n\n  b", "bullet(-) 0 \"a\" [1]\nparagraph 1 \"b\" [1]\n" },
        { "item holding a heading", "- # h", "raw 0 \"- # h\" [5]\n" },
        { "nested list", "- a\n  - b\n    + c", "bullet(-) 0 \"a\" [1]\nbullet(-) 1 \"b\" [1]\nbullet(+) 2 \"c\" [1]\n" },
        { "loose list", "- a\n\n- b", "bullet(-) 0 \"a\" [1]\nbullet(-) 0 \"b\" [1]\n" },
        { "callout", "> [!NOTE]\n> text", "quote 0 \"[!NOTE]\ntext\" [12]\n" },
        { "rule", "a\n\n***", "paragraph 0 \"a\" [1]\ndivider 0 \"\" []\n" },
        { "heading", "## A *b*", "heading2 0 \"A b\" [2|1 i]\n" },
        { "wiki link", "[[Page|label]]", "paragraph 0 \"label\" [5 link=[[Page]\n" },
        { "link reference definition", "[a]: /b", "raw 0 \"[a]: /b\" [7]\n" },
        { "tilde info after a backtick fence", "```~\nx\n```", "code 0 \"x\" [1] info=~\n" },
        { "nested code keeps its info", "- a\n\n  ```json\n  {}\n  ```", "bullet(-) 0 \"a\" [1]\ncode 1 \"{}\" [2] info=json\n" },
        { "underlined heading of two lines", "Title\nmore\n===", "heading1 0 \"Title\nmore\" [10]\n" },
        { "two lists in one item without text", "1. -\n   1. a",
            "numbered(1.) 0 \"\" []\nbullet(-) 1 \"\" []\nnumbered(1.) 1 \"a\" [1]\n" },
        { "an item kept verbatim in a nested list", "- a\n  - # h", "bullet(-) 0 \"a\" [1]\nraw 1 \"  - # h\" [7]\n" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shape(c.markdown), c.blocks);
    }
}

TEST(NoteMarkdownParse, RemembersTheTextBetweenBlocks)
{
    struct Case {
        std::string_view markdown;
        std::string_view tail;
        std::uint64_t tail_blanks;
    };
    std::vector<Case> const cases {
        { "para", "", 0 },
        { "para\n", "\n", 0 },
        { "para\n\n", "\n\n", 1 },
        { "para\r\n", "\n", 0 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.markdown);
        auto const m = markdown::parse(c.markdown);
        ASSERT_TRUE(m.source.has_value());
        EXPECT_EQ(doc::text_of(m.source->gap), c.tail);
        EXPECT_EQ(m.source->blank_paragraphs, c.tail_blanks);
        EXPECT_EQ(m.source->prev_id, m.blocks.front()->id);
        EXPECT_EQ(m.source->kind, doc::NO_KIND);
    }
    EXPECT_FALSE(markdown::parse("").source.has_value());
    EXPECT_FALSE(markdown::parse("\n\n").source.has_value());

    auto const spaced = markdown::parse("a\n\n\n\nb");
    auto const& b = *spaced.blocks.back();
    ASSERT_TRUE(b.source.has_value());
    EXPECT_EQ(b.source->blank_paragraphs, 2u);
    EXPECT_EQ(doc::text_of(b.source->gap), "\n\n\n\n");
    EXPECT_EQ(b.source->prev_id, spaced.blocks.front()->id);
    EXPECT_EQ(doc::text_of(b.source_markdown), "b");

    auto const opening = markdown::parse("\npara");
    auto const& para = *opening.blocks.back();
    ASSERT_TRUE(para.source.has_value());
    EXPECT_FALSE(para.source->prev_id.has_value());
    EXPECT_EQ(para.source->blank_paragraphs, 1u);
    EXPECT_EQ(doc::text_of(para.source->gap), "\n");

    // Blocks that share a source entry: the first holds the entry, and each its own
    // Markdown and the lines before it, for when another one of them is edited.
    auto const quote = markdown::parse("> a\n>\n> b");
    EXPECT_TRUE(quote.blocks[0]->source_entry);
    EXPECT_EQ(doc::text_of(quote.blocks[0]->source_markdown), "> a");
    EXPECT_EQ(doc::text_of(quote.blocks[1]->source_markdown), "> b");
    ASSERT_TRUE(quote.blocks[1]->source.has_value());
    EXPECT_EQ(doc::text_of(quote.blocks[1]->source->gap), "\n>\n");

    auto const loose = markdown::parse("- a\n\n- b");
    EXPECT_EQ(doc::text_of(loose.blocks[1]->source->gap), "\n\n");
    auto const tight = markdown::parse("- a\n- b");
    EXPECT_EQ(doc::text_of(tight.blocks[1]->source->gap), "\n");
}

TEST(NoteMarkdownParse, KeepsCarriageReturnsInKeptText)
{
    auto const m = markdown::parse("- [ ]\r\n  below\r\n");
    ASSERT_GE(m.blocks.size(), 2u);
    EXPECT_TRUE(m.blocks[0]->kind.is(BlockKind::Tag::Todo));
    EXPECT_EQ(doc::text_of(m.blocks[0]->source_markdown), "- [ ]\r");
    EXPECT_EQ(markdown::write(m), "- [ ]\r\n  below\r\n");

    auto const code = markdown::parse("```js\r\nx\r\n```\r\n");
    EXPECT_EQ(code.blocks[0]->info_text(), "js");
}

// Edited models are written in one normal form, which reads back as the same blocks.
TEST(NoteMarkdownWrite, CanonicalFormReadsBack)
{
    struct Case {
        char const* name;
        std::vector<SharedBlock> blocks;
        std::string_view markdown;
    };
    auto const one = BlockKind::numbered(1, '.');
    std::vector<Case> const cases {
        { "numbered items", { block(one, "a"), block(BlockKind::numbered(2, '.'), "b") }, "1. a\n2. b\n" },
        { "a bullet restarts numbering", { block(one, "a"), block(BlockKind::bullet('-'), "b"), block(one, "c") },
            "1. a\n- b\n1. c\n" },
        { "nested list from three", { block(BlockKind::bullet('-'), "a"), block(BlockKind::numbered(3, ')'), "b", 1) },
            "- a\n\n  3) b\n" },
        { "nested list from one", { block(BlockKind::bullet('-'), "a"), block(one, "b", 1) }, "- a\n  1. b\n" },
        { "nested bullets", { block(BlockKind::bullet('-'), "a"), block(BlockKind::bullet('*'), "b", 1), block(BlockKind::bullet('+'), "c", 2) },
            "- a\n  * b\n    + c\n" },
        { "under a numbered item", { block(one, "a"), block(BlockKind::bullet('-'), "b", 1) }, "1. a\n   - b\n" },
        { "paragraph under item ten", { block(BlockKind::numbered(10, '.'), "a"), block(BlockKind::paragraph(), "b", 1) },
            "10. a\n\n    b\n" },
        { "paragraph under a todo", { block(BlockKind::todo('-', false), "a"), block(BlockKind::paragraph(), "b", 1) },
            "- [ ] a\n\n  b\n" },
        { "code under an item", { block(BlockKind::bullet('-'), "a"), block(BlockKind::code(), "x\ny", 1) },
            "- a\n\n  ```\n  x\n  y\n  ```\n" },
        { "item over two lines", { block(BlockKind::bullet('-'), "a\nb") }, "- a\n  b\n" },
        { "quotes join", { block(BlockKind::quote(), "a"), block(BlockKind::quote(), "b") }, "> a\n>\n> b\n" },
        { "a quote above a callout stays apart", { block(BlockKind::quote(), "a"), block(BlockKind::quote(), "[!WARNING]\nb") },
            "> a\n\n> [!WARNING]\n> b\n" },
        { "quote over two lines", { block(BlockKind::quote(), "a\nb") }, "> a\n> b\n" },
        { "callout keeps its tag", { block(BlockKind::quote(), "[!note]\nbody") }, "> [!note]\n> body\n" },
        { "long fence", { block(BlockKind::code(), "a ```` b") }, "`````\na ```` b\n`````\n" },
        { "empty code", { block(BlockKind::code(), "") }, "```\n\n```\n" },
        { "empty heading", { block(BlockKind::heading(1), "") }, "#\n" },
        { "empty checked todo", { block(BlockKind::todo('*', true), "") }, "* [x]\n" },
        { "divider", { block(BlockKind::paragraph(), "a"), block(BlockKind::divider(), "") }, "a\n\n---\n" },
        { "raw after a paragraph", { block(BlockKind::paragraph(), "p"), block(BlockKind::raw(), "| a |\n|---|") },
            "p\n\n| a |\n|---|\n" },
        { "three empty paragraphs", { block(BlockKind::paragraph(), ""), block(BlockKind::paragraph(), ""), block(BlockKind::paragraph(), "") },
            "\n\n" },
        { "one empty paragraph", { block(BlockKind::paragraph(), "") }, "" },
        { "blank lines between", { block(BlockKind::paragraph(), "a"), block(BlockKind::paragraph(), ""), block(BlockKind::heading(2), "b") },
            "a\n\n\n## b\n" },
        { "ordered todos", { block(BlockKind::ordered_todo(1, '.', false), "a"), block(BlockKind::ordered_todo(2, '.', true), "b") },
            "1. [ ] a\n2. [x] b\n" },
        { "an ordered todo in a numbered list", { block(one, "a"), block(BlockKind::ordered_todo(1, ')', false), "b", 1),
            block(BlockKind::ordered_todo(2, '.', false), "c") }, "1. a\n   1) [ ] b\n2. [ ] c\n" },
        // Blank lines would not end an ordered list: an empty comment does.
        { "an empty paragraph between ordered lists", { block(one, "a"), block(BlockKind::paragraph(), ""), block(one, "c") },
            "1. a\n\n<!-- -->\n\n1. c\n" },
        { "two between an ordered todo and an item", { block(BlockKind::ordered_todo(1, '.', false), "a"), block(BlockKind::paragraph(), ""),
            block(BlockKind::paragraph(), ""), block(one, "c") }, "1. [ ] a\n\n<!-- -->\n\n\n1. c\n" },
        { "bullets and other delimiters need none", { block(BlockKind::bullet('-'), "a"), block(BlockKind::paragraph(), ""),
            block(one, "b"), block(BlockKind::paragraph(), ""), block(BlockKind::numbered(1, ')'), "c") }, "- a\n\n\n1. b\n\n\n1) c\n" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto const m = model(c.blocks);
        std::string const written = markdown::write(m);
        EXPECT_EQ(written, c.markdown);
        EXPECT_EQ(test::model_text(markdown::parse(written)), test::model_text(m));
    }
}

// Models that are not in the normal form: written as the normal form.
TEST(NoteMarkdownWrite, NormalisesWhatItCannotWriteAsIs)
{
    struct Case {
        char const* name;
        std::vector<SharedBlock> blocks;
        std::string_view markdown;
    };
    auto const one = BlockKind::numbered(1, '.');
    std::vector<Case> const cases {
        { "numbers count on", { block(one, "a"), block(one, "b"), block(one, "c") }, "1. a\n2. b\n3. c\n" },
        { "a blank quote is dropped", { block(BlockKind::paragraph(), "x"), block(BlockKind::quote(), "  ") }, "x\n" },
        { "heading levels clamp", { block(BlockKind::heading(9), "h") }, "###### h\n" },
        { "a kind without its marker", { block(BlockKind::with_tag(BlockKind::Tag::Bullet), "a"), block(BlockKind::with_tag(BlockKind::Tag::Numbered), "b") },
            "- a\n0. b\n" },
        { "a blank nested paragraph is dropped", { block(BlockKind::bullet('-'), "a"), block(BlockKind::paragraph(), " ", 1) }, "- a\n" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(markdown::write(model(c.blocks)), c.markdown);
    }
}

// Kept Markdown carries its own indentation; writing the computed indentation too
// would shift every unedited nested item one level further on each save.
TEST(NoteMarkdownWrite, NestedKeptItemsAreNotIndentedTwice)
{
    std::string_view const text = "- a\n  - b\n    - c\n- d\n";
    auto m = markdown::parse(text);
    EXPECT_EQ(markdown::write(m), text);

    // Editing the outer item only regenerates it; its unedited children stay as read.
    auto edited = m.blocks[0]->clone();
    edited.text = "A";
    edited.spans.resize(1);
    edited.spans[0].len = 1;
    edited.source_markdown.reset();
    m.blocks[0] = doc::share(std::move(edited));
    EXPECT_EQ(markdown::write(m), "- A\n  - b\n    - c\n- d\n");

    // And an edited nested item takes the column of its parent.
    auto const numbered = markdown::parse("10. a\n    - b\n");
    auto child = numbered.blocks[1]->clone();
    child.source_markdown.reset();
    auto const rewritten = markdown::write(DocModel({ numbered.blocks[0], doc::share(std::move(child)) }, numbered.source));
    EXPECT_EQ(rewritten, "10. a\n    - b\n");
}

TEST(NoteMarkdownWrite, RenumbersOrderedItemsWhoseNumberChanged)
{
    auto m = markdown::parse("1. a\n2. b\n3. c\n");
    m.blocks.erase(m.blocks.begin() + 1);
    EXPECT_EQ(markdown::write(m), "1. a\n2. c\n");
}

TEST(NoteMarkdownBlocksToText, HasNoTrailingLineBreak)
{
    std::vector<Block> blocks;
    blocks.push_back(Block::plain(BlockKind::paragraph(), "a"));
    EXPECT_EQ(markdown::blocks_to_text(std::move(blocks)), "a");

    std::vector<Block> items;
    items.push_back(Block::plain(BlockKind::todo('-', false), "card"));
    items.push_back(Block::plain(BlockKind::bullet('-'), "next"));
    EXPECT_EQ(markdown::blocks_to_text(std::move(items)), "- [ ] card\n- next");
}

TEST(NoteMarkdownUnshareBlocks, CopiesOnlySharedBlocks)
{
    auto alone = doc::share(Block::plain(BlockKind::paragraph(), "a"));
    auto held = doc::share(Block::plain(BlockKind::paragraph(), "b"));
    auto const other_holder = held;
    Block const* alone_address = alone.get();
    std::vector<SharedBlock> blocks;
    blocks.push_back(std::move(alone));
    blocks.push_back(held);
    auto const out = markdown::unshare_blocks(std::move(blocks));
    EXPECT_EQ(out[0].get(), alone_address);
    EXPECT_NE(out[1].get(), held.get());
    EXPECT_EQ(out[1]->id, held->id);
    EXPECT_EQ(out[1]->text, "b");
}

namespace {

// The model with one block's text replaced, as an edit leaves it: same id, new
// revision, no kept Markdown.
DocModel edited(DocModel const& m, std::size_t index, std::string text)
{
    auto blocks = m.blocks;
    auto block = blocks[index]->clone();
    block.text = std::move(text);
    block.spans.clear();
    if (!block.text.empty()) {
        block.spans.resize(1);
        block.spans[0].len = block.text.size();
    }
    block.revision = doc::next_counter();
    block.source_markdown.reset();
    blocks[index] = doc::share(std::move(block));
    return DocModel(std::move(blocks), m.source);
}

}

// A paragraph whose text reads as blank ("[](target)", a code span of spaces)
// used to be taken for an extra blank line and vanished from an unedited note.
TEST(NoteMarkdownWrite, KeepsParagraphsThatReadAsBlank)
{
    for (std::string_view text : { "[](./target.md)\n", "` `\n", "a\n\n[]()\n\nb\n" }) {
        SCOPED_TRACE(text);
        EXPECT_EQ(markdown::write(markdown::parse(text)), text);
    }
    EXPECT_EQ(markdown::write(edited(markdown::parse("a\n\n[]()\n\nb\n"), 0, "x")), "x\n\n[]()\n\nb\n");
}

// A list item with further paragraphs, or a quote of several, is one source entry
// for several blocks: unedited it comes back as read; once one of them is edited,
// that one is written anew and the others as they were read.
TEST(NoteMarkdownWrite, WritesMultiBlockEntriesAsReadUntilEdited)
{
    std::string_view const text = "-   a\n\n    b\n\n> one\n> \n> two\n";
    auto const m = markdown::parse(text);
    ASSERT_EQ(test::model_text(m), "bullet(-) 0 \"a\" [1]\nparagraph 1 \"b\" [1]\nquote 0 \"one\" [3]\nquote 0 \"two\" [3]\n");
    EXPECT_EQ(markdown::write(m), text);
    EXPECT_EQ(markdown::write(edited(m, 1, "B")), "-   a\n\n    B\n\n> one\n> \n> two\n");
    EXPECT_EQ(markdown::write(edited(m, 3, "2")), "-   a\n\n    b\n\n> one\n> \n> 2\n");

    // A block taken out of the entry also ends its kept form.
    auto removed = m;
    removed.blocks.erase(removed.blocks.begin() + 1);
    EXPECT_EQ(markdown::write(removed), "-   a\n\n> one\n> \n> two\n");
}

TEST(NoteMarkdownWrite, EditedHeadingsKeepTheirLines)
{
    auto const m = markdown::parse("Title\nmore\n===\n\nSub\n---\n");
    auto const written = markdown::write(test::without_memos(m));
    EXPECT_EQ(written, "Title\nmore\n===\n\n## Sub\n");
    EXPECT_EQ(test::model_text(markdown::parse(written)), test::model_text(m));
}

// Context-dependent raw text (a footnote reference) reads as plain text when a
// paragraph is read alone; it must still be written as it was, not escaped.
TEST(NoteMarkdownWrite, EditedParagraphKeepsFootnoteReferences)
{
    auto const m = markdown::parse("Text[^1] and ![img][logo].\n\n[^1]: A note.\n\n[logo]: logo.png\n");
    auto const written = markdown::write(test::without_memos(m));
    EXPECT_EQ(written, "Text[^1] and ![img][logo].\n\n[^1]: A note.\n\n[logo]: logo.png\n");
}

namespace {

// The model as it is after an edit of block `index` that leaves its text: a new
// revision, no kept Markdown, the entry it was read with broken up.
DocModel touched(DocModel const& m, std::size_t index)
{
    auto blocks = m.blocks;
    auto block = blocks[index]->clone();
    block.revision = doc::next_counter();
    block.source_markdown.reset();
    block.source_entry.reset();
    blocks[index] = doc::share(std::move(block));
    return DocModel(std::move(blocks), m.source);
}

std::string kinds_and_depths(DocModel const& m)
{
    std::string out;
    for (auto const& block : m.blocks)
        out += test::kind_text(block->kind) + " " + std::to_string(block->depth) + "\n";
    return out;
}

}

// Blocks written anew, because they or a block read with them were edited, read back
// as the same blocks, and the note written from that text is that text again.
TEST(NoteMarkdownWrite, EditedBlocksReadBackTheSame)
{
    struct Case {
        char const* name;
        std::string_view markdown;
    };
    std::vector<Case> const cases {
        { "a tilde fence whose info holds a backtick", "~~~ a`b\ncode\n~~~\n" },
        { "the same fence in a list item", "- a\n\n  ~~~ a`b\n  code\n  ~~~\n" },
        { "an info that opens with a tilde over a line of tildes", "~~~~ ~a`b\n~~~\n~~~~\n" },
        { "headings ending in a run of #", "### foo \\###\n## foo #\\##\n# foo \\#\n" },
        { "spaces at a line's end inside inline HTML", "<a href=\"foo  \nbar\">\n" },
        { "wiki link labels holding punctuation", "[[a|&b]], [[c|*d*]] and [[e|\\*f]]\n" },
        { "an item without text under an item's text", "- a\n  - -\n" },
        { "an item without text under a task box", "- [ ]\n\n  -\n    -\n" },
        { "a numbered item without text under an item's text", "- a\n  1. - b\n" },
        { "an item's text after its nested list", "- 1.\n  #\n" },
        { "an image over two lines in a quote", "> ![a](\n> b)\n" },
        { "an image over two lines in a list item", "- ![a](\n  b)\n" },
        { "an image over two lines in a quote in an item", "- > ![a](\n  > b)\n" },
        { "an item kept verbatim, its text two spaces past the marker", "1.  > a\n    - b\n" },
        { "an item kept verbatim, its text a tab past the marker", "-\t>\n\t-\n" },
        { "an item kept verbatim under an item without text", "*\n\t-\t>\n" },
        { "a paragraph of an em space alone between two lists", "1. a\n\n\u2003\n\n1. b\n" },
        { "blocks of an em space alone", "> \u2003\n\n# \u2003\n\n- \u2003\n" },
        { "a quote of a code span of a space", "> `\n`\n" },
        { "an item's lazy line of a dash and a pipe", "- \xff\n-|\n***a**``*`\n`" },
        { "inline HTML whose later line opens with a marker", "a <b\n    > c\n" },
        { "a fence's info of backslashes in a list item", "- ~~~\\\\\\\n  ~~~\n" },
        { "a fence's info of a reference in a list item", "- ~~~ &amp;amp;\n  ~~~\n" },
        { "links without text", "> b\n>\n> [](x)\n\n- a [](y) c\n\n>[](!\n)\n" },
        { "inline HTML opening a later line inside emphasis", "*a\n*<div>b**\n\n*.\n*<!A \n[>**\n" },
        { "inline HTML opening a paragraph after an em space", "\u2003<!A \n[>\n" },
        { "inline HTML alone on a paragraph's line before a hard break", "<a>\\\n`\t`\n" },
        { "links of white space alone", "> [ ](x)\n\n- a [\t](y) c\n\n>[\n]()\n" },
        { "links of a hard line break alone", "> [\\\n](x)\n\n- a [\\\n](y) c\n" },
        { "inline HTML opening a link's text", "[<div>a</div>](x)\n\n[<!A>`\t`]()\n" },
        { "inline HTML and white space opening a link's text", "[<!A> b](x)\n" },
        { "inline HTML over two lines opening a link's text", "[<!A\nb> c](x)\n" },
        { "inline HTML and a line break opening a link's text", "[<!A>\nb](x)\n" },
        // The reader keeps no link over HTML alone; the HTML still opens no HTML block.
        { "a link of inline HTML alone opening a paragraph", "[<!-- c -->](x) d\n\n[<div>](x)\n" },
        // An item without text whose text stood far in, held there by verbatim code after
        // it, takes a fence or a divider that opened on its line there again.
        { "verbatim code after a nested item whose fence opened on its line", "-\n   -    ~~~-\n       -\n  >" },
        { "the same with a fence holding a line", "-\n   -    ```\n        a\n        ```\n       -\n  >" },
        { "the same with a divider, which dashes would make the whole line", "-\n   -    ***\n       -\n  >" },
        // An empty paragraph ends a list: the items after it number on from the first of them.
        { "numbered items after an empty paragraph and an ordered todo", "1. a\n\n\n1. [ ] b\n1. c\n\n\n3. d\n1. [x] e\n1. f\n" },
        { "a carriage return of a character reference inside a line", "a&#13;> b\n\n- c&#13;d\n\n\x01&#13;#\n" },
        // The canonical form drops a text's opening white space; before a callout's tag it is kept.
        { "a quote whose callout tag follows white space", "> \\\n[!NOTE]\n> a\n\n> \u2003[!TIP]\n> b\n" },
        // Link definitions give the reader no block: the item or quote that holds them is
        // kept verbatim, or an edit would drop them and the links that use them.
        { "link definitions inside list items and quotes",
            "- [u]: x\n  ![u]\n\n- a\n\n  [u]: y\n\n  [b][u]\n\n> [v]: z\n> [c][v]\n\n1. a\n   - b\n\n   [w]: y\n\n   [w]\n" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto const m = markdown::parse(c.markdown);
        for (std::size_t i = 0; i < m.blocks.size(); ++i) {
            std::string const written = markdown::write(touched(m, i));
            EXPECT_EQ(test::model_text(markdown::parse(written)), test::model_text(m)) << "block " << i << " edited:\n" << written;
        }
        std::string const written = markdown::write(test::without_memos(m));
        auto const back = markdown::parse(written);
        EXPECT_EQ(test::model_text(back), test::model_text(m)) << written;
        EXPECT_EQ(markdown::write(test::without_memos(back)), written);
    }
}

// Where the canonical form cannot keep everything (white space, styles it gives up),
// it still reads back as blocks of the same kinds, and the note written from its own
// text is that text again.
TEST(NoteMarkdownWrite, OwnTextIsWrittenTheSameAgain)
{
    struct Case {
        char const* name;
        std::string_view markdown;
    };
    std::vector<Case> const cases {
        { "an em space opening a line", "*a\n\u2003!\u2003*a" },
        { "an em space opening a line after emphasis", "a*\u2003**a\n\u2003a*" },
        { "styles given up beside a control character", "*****a******a***a*****\x0e**a**" },
        { "emphasis between the bytes of a character", "***a**a*a\xd5*\x93***" },
        { "a style that ends between the bytes of a character", "***\xc9*\x93;<a>" },
        { "a wiki link whose name opens with a space", "[[ &a]]`a``\n`" },
        { "a wiki link whose name opens with a tab, opening a later line", "` `[[\tP]]\n[[\tP]]" },
        { "a heading ending in an escaped run of #", "# foo \\#\n" },
        { "emphasis over a wiki link after one to the same note, whose name opens with a space", "[[ a]]***[[ a]]**\"*" },
        { "an item of white space alone", "- \u2003\n1. \u2003\n" },
        { "an image in a quote over a lazy line", ">![](\n)" },
        { "an image in a nested quote over a lazy line", ">>![](\n)" },
        // Verbatim text moves with the item around it, so a marker written anew takes it in no more.
        { "a quote that a bullet written anew would take in", " - ]\n  >\n" },
        { "an item's verbatim text after its nested item written anew", "-  - [\n    >\n" },
        { "the same opened with a tab", "- -  a\n\t>\n" },
        { "a quote after an item kept verbatim", " -\n  - >\n  >\n" },
        { "a table whose header line opens with a tab", "a\n\t|\n-|\n" },
        // Moved to the margin, a table's header that was a paragraph's later line opens no block.
        { "a table's header of a quote's mark under a paragraph", "<\r\t>\n-|" },
        { "a table's header of a heading's mark", "a\n\t# b|c\n-|-\n" },
        { "a table's header of a numbered item's marker", "a\n    1. b|c\n-|-\n" },
        { "a table's header of a code fence", "a\n\t```|b\n-|-\n" },
        { "a paragraph in the third of three items that open one verbatim line", "-  -\t-\t>\n        a\n" },
        { "verbatim text after a nested item, its later line four columns past the item's text", "*  -\n\t>\n       -\n" },
        { "a quote of code after a tab, moved with the quote", " -\n  > \ta\n" },
        { "a paragraph of an em space after a hard break", "\\\n\u2003\n" },
        { "an item without text, blank lines holding spaces, and an item inside it", "-\n\t\n  \n  -\n" },
        { "a table moved with its delimiter row", " -\n  (\n  -|\n" },
        { "a heading in an item after items opened on one verbatim line", " -\n  -  -\t>\n       #\n" },
        // Inside an item, verbatim text moved closer to the item's text than it stood keeps its lines' places against its first.
        { "a quote after a nested item, its later line three columns past the item's text", " - -\n\ta\n\t  >\n" },
        { "a paragraph after a nested item, over a lazy line", "-  -\n\t>\n      ]\n|\n" },
        { "a paragraph after a nested item, over a line of a dash", "-  -\n\t\v\n      -\n" },
        { "a paragraph over a lazy line like a delimiter row, and a quote, after a nested item", "-  +\n\t]\n|-\n\t>\n" },
        // A verbatim item moved beside an item written anew moves its marker alone, its text staying in its column.
        { "a verbatim item over a lazy line four columns in, after an item without text", " -\n  -  >;\n    -\n" },
        { "a verbatim item over a line of a hash four columns in, and a lazy line", " -\n  -  >a\n    #\nb\n" },
        { "a verbatim item of two items over a quote after a lone carriage return", " -\n  -  - >a\r\t>\n" },
        { "a verbatim marker alone moved out of the item before it, over a heading inside it", "*\r\t- [\n\t*\r\t     #" },
        { "inline HTML opening a paragraph, beside a style given up", "<a>\\\n`\t`*!\v*\xbd" },
        { "inline HTML after an em space, beside a style given up", "\u2003<!A>*!\v*\xff`\n`" },
        { "a quote's lazy line four columns in, moved with the quote", " -\n  >> a\n\t#\n" },
        { "a table's header of a number that cannot interrupt a paragraph", "a\n2.\n-|\n" },
        { "a table's header of a bullet without text", "a\n*\n|-\n" },
        { "an item holding a table, after a heading", "#\n2. a\n|-\n   #\n" },
        { "a table's rows of a marker and a quote's mark, moved with its header", "a\n\t>\n-|\n\t-\n\t>\n" },
        { "an item's lazy line of a pipe, a space and a dash, beside a style given up", "2. *!\v*]\n| -\n`\n`" },
        // Verbatim lines keep their columns against the text of the item that holds them,
        // which is written anew with its text in the column it had.
        { "a verbatim line four columns past its item's text", "- *  -\r\t>\n      -" },
        { "verbatim text under an item whose text was further in", "   -\n\t - >;\r\t>" },
        // An item whose text, as read, starts further in than four spaces past its marker
        // written anew moves its marker in; one without text takes its first child on its line.
        { "verbatim code after a nested item whose child opened on its line", "-\n   -    -\n       -\n  >" },
        { "verbatim text after blank lines under an item whose child opened on its line", "   - -\n\n\n        !\n    -\n     -" },
        { "verbatim code after blank lines and a nested item whose child opened on its line", "-\n   -    -\n\n\n       -\n  >" },
        { "verbatim code after a nested item whose text was four spaces past its marker", "-\n   -    a\n\n       -\n  >" },
        { "verbatim text under a todo whose box was a tab past its marker", "*\t[ ] %\r\t- >" },
        // A lazy line that items written anew at other columns would take in opens no block there.
        { "a lazy line left of the items around it, which move in", "  -  -\n\t\t- >;\r\t>" },
        // An item's text starts past the marker of the next item in its list, which moves in
        // for verbatim code after it.
        { "verbatim code after the second of two nested items whose children opened on their lines",
            "-\n   -    - \n     -    -\n         -\n  >" },
        { "verbatim code after a nested item whose code opened on its line", "-\n\t-\n     -  \ta\n      -\n  >" },
        { "the same after two nested items, the first of which makes room for the second", "- a\n\n   -\n\t-\n     -  \ta\n      -\n  >" },
        { "the same after a nested item with text", "-\n   -    - \n     -    -b\n\n\n         -\n  >" },
        { "verbatim code after a verbatim item whose child opened on its line, after a nested item",
            "-\n   -    - \n     -    >a\n\n\n         -\n  >" },
        { "a nested item without text after one, which cannot reach the column of its text as read",
            "   -   -\n\t   -\n\t\t -\t>" },
        // Verbatim text between two items ends the first: its text no longer holds the second's marker.
        { "verbatim code after a nested item whose code opened on its line, after verbatim text", "- *  -\n\t>\n     -  \ta\n      -\n  >" },
        { "items whose children opened on their lines, over a quote the next one holds", "-    - \n      -    - \n           >" },
        { "a lazy line of a dash left of a verbatim item's text, which moves left",
            "-\n   -    - \n     -   \x80  - \n        -\n         -\n  >" },
        { "a lazy line on top, four columns in, that a verbatim item moved left takes in", "   -\n\t -  x\n   -\n\t >a\n\t>\nb\n" },
        { "the same after a line at the margin", "   -\n\t -  x\n   -\n\t >a\rb\r\t>\n-|\n" },
        // Moved left with its item's text, a lazy line further left than the item's parent stops at the margin.
        { "a lazy line further left of its item's text than the item's parent is", "-    - \n      -    - \n           > a\n      b\n" },
        { "the same with HTML that interrupts a paragraph at the margin", "-    - \n      -    - \n           > a\n    <?>\n" },
        // White space the canonical form drops opens no HTML block by going: the HTML goes inside the link.
        { "a line break before inline HTML opening a link's text", "[\t\n<A>]()\n\n[\t\r<A>]()\n" },
        { "lazy lines under a verbatim item whose marker moves", "   -\n\t -  -\n\t -   -\n   -\n\t - >;\r\t>;\r\t>" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto const m = test::without_memos(markdown::parse(c.markdown));
        std::string const written = markdown::write(m);
        auto const back = markdown::parse(written);
        EXPECT_EQ(kinds_and_depths(back), kinds_and_depths(m)) << written;
        EXPECT_EQ(markdown::write(test::without_memos(back)), written);
    }
}

// A note a Windows editor saved opens with a byte order mark: its first block reads
// as if the mark were not there, and the mark is written again, however the blocks
// after it were edited.
TEST(NoteMarkdownParse, ReadsPastAByteOrderMark)
{
    std::string_view const text = "\xEF\xBB\xBF# BOM note\n\ntext\n";
    auto m = markdown::parse(text);
    EXPECT_EQ(test::model_text(m), "heading1 0 \"BOM note\" [8]\nparagraph 0 \"text\" [4]\n");
    EXPECT_EQ(markdown::write(m), text);
    EXPECT_EQ(markdown::parse_texts(text).front().text, "BOM note");
    m.remove_block(0);
    EXPECT_EQ(markdown::write(m), "\xEF\xBB\xBFtext\n");
}
