#include "note/markdown/splice.hpp"

#include "note/doc/steps.hpp"
#include "note/markdown.hpp"
#include "support/work.hpp"

#include <gtest/gtest.h>

#include <random>

using namespace note;

namespace {

// The note with " Z" typed at the end of line `line` of block `block`'s text.
std::string typed_on_line(std::string_view markdown, std::size_t block, std::size_t line)
{
    auto model = markdown::parse(markdown);
    std::string_view const text = model.blocks.at(block)->text;
    std::size_t offset = 0;
    for (std::size_t k = 0; k < line; ++k)
        offset = text.find('\n', offset) + 1;
    offset = std::min(text.find('\n', offset), text.size());
    model.insert_text(block, offset, " Z", doc::style_at(model.blocks[block]->spans, offset));
    return markdown::write(model);
}

// Words on one line, about `bytes` of them.
std::string one_line_of_words(std::size_t bytes)
{
    static constexpr std::string_view WORDS[] = { "the", "release", "plan", "build", "takes", "minutes", "of", "and", "logs" };
    std::mt19937 random(7);
    std::string text;
    while (text.size() < bytes) {
        text += WORDS[random() % std::size(WORDS)];
        text += ' ';
    }
    text.back() = '\n';
    return text;
}

}

// Typing on one line of a block leaves its other lines, and the rest of the typed
// line, as they were written: whatever the writer would write anew in their place.
TEST(NoteMarkdownSplice, TypingKeepsTheOtherLinesOfItsBlock)
{
    struct Case {
        char const* name;
        std::string_view markdown;
        std::size_t block;
        std::size_t line;
        std::string_view expected;
    };
    std::vector<Case> const cases {
        { "a hard line break of two spaces", "first line  \nsecond line\n", 0, 1, "first line  \nsecond line Z\n" },
        { "a callout with a title", "> [!warning] Custom title\n> body text\n", 0, 1, "> [!warning] Custom title\n> body text Z\n" },
        { "a folded callout", "> [!TIP]- Folded\n> body\n", 0, 1, "> [!TIP]- Folded\n> body Z\n" },
        { "a callout without a title", "> [!info]\n> body\n", 0, 1, "> [!info]\n> body Z\n" },
        { "brackets, a backslash and an autolink", "See [1], C:\\Users and <https://x>\nnext\n", 0, 1,
            "See [1], C:\\Users and <https://x>\nnext Z\n" },
        { "the same on the typed line", "See [1], C:\\Users and <https://x>\nnext\n", 0, 0,
            "See [1], C:\\Users and <https://x> Z\nnext\n" },
        { "reference links", "A [link][r1] and [name][]\nnext\n\n[r1]: https://a\n[name]: https://b\n", 0, 1,
            "A [link][r1] and [name][]\nnext Z\n\n[r1]: https://a\n[name]: https://b\n" },
        { "underscore emphasis", "_must_ and __bold__\nnext\n", 0, 1, "_must_ and __bold__\nnext Z\n" },
        { "no-break spaces on another line", "When\u00a0**Strict Line Breaks**\u00a0is\nnext\n", 0, 1,
            "When\u00a0**Strict Line Breaks**\u00a0is\nnext Z\n" },
        { "no-break spaces on the typed line", "When\u00a0**Strict Line Breaks**\u00a0is\nnext\n", 0, 0,
            "When\u00a0**Strict Line Breaks**\u00a0is Z\nnext\n" },
        { "a trailing space in an item", "- item one \n  more\n- item two\n", 0, 1, "- item one \n  more Z\n- item two\n" },
        { "a line of an item under a line with a trailing space", "- one \n- two\n", 1, 0, "- one \n- two Z\n" },
        { "bold text continued", "**bold** text\nnext\n", 0, 0, "**bold** text Z\nnext\n" },
        { "a line ending in bold", "plain **bold**\nnext\n", 0, 0, "plain **bold Z**\nnext\n" },
        { "a nested item's second line", "- a\n    - b\n      c\n", 1, 1, "- a\n    - b\n      c Z\n" },
        { "a heading closed by hashes", "## Title ##\n", 0, 0, "## Title Z ##\n" },
        { "a code block's first line", "```js\nlet a\n  let b\n```\n", 0, 0, "```js\nlet a Z\n  let b\n```\n" },
        { "lines ending in carriage returns", "one\r\ntwo\r\n", 0, 1, "one\r\ntwo Z\r\n" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(typed_on_line(c.markdown, c.block, c.line), c.expected);
    }
}

// What is typed is written so that it reads back as typed: marks that would open
// Markdown are escaped, styles are marked.
TEST(NoteMarkdownSplice, TypedTextReadsBackAsTyped)
{
    auto model = markdown::parse("one\ntwo\n");
    model.insert_text(0, 3, " *x* [y]", {});
    std::string const written = markdown::write(model);
    EXPECT_EQ(written, "one \\*x\\* \\[y\\]\ntwo\n");
    EXPECT_EQ(markdown::parse(written).blocks[0]->text, "one *x* [y]\ntwo");

    auto bold = markdown::parse("one\ntwo\n");
    doc::SpanStyle style;
    style.bold = true;
    bold.insert_text(0, 3, "B", style);
    EXPECT_EQ(markdown::write(bold), "one**B**\ntwo\n");
}

// A list keeps its way of numbering: where every item had one number ("1." each, as
// many authors write them), a new item has it too and the items after it keep theirs;
// elsewhere the items after it number on.
TEST(NoteMarkdownSplice, NewItemsNumberAsTheirList)
{
    struct Case {
        std::string_view markdown;
        std::size_t after;
        std::string_view expected;
    };
    Case const cases[] {
        { "1. Item 1\n1. Item 2\n1. Item 3\n   1. Item 3a\n   1. Item 3b\n1. Item 4\n", 3,
            "1. Item 1\n1. Item 2\n1. Item 3\n   1. Item 3a\n   1. new\n   1. Item 3b\n1. Item 4\n" },
        { "1. Item 1\n1. Item 2\n1. Item 3\n", 0, "1. Item 1\n1. new\n1. Item 2\n1. Item 3\n" },
        { "1. a\n2. b\n", 0, "1. a\n2. new\n3. b\n" },
        { "3) a\n3) b\n", 1, "3) a\n3) b\n3) new\n" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.markdown);
        auto model = markdown::parse(c.markdown);
        auto const at = model.split_block(c.after, model.blocks[c.after]->text.size());
        model.insert_text(at.block, at.offset, "new", {});
        EXPECT_EQ(markdown::write(model), c.expected);
    }
}

// What the writer learns of a block as read, to write it again, holds only beside
// the link definitions it learnt it with: once they go, a paragraph typed into and
// back, whose Markdown alone no longer reads as its link, is written anew.
TEST(NoteMarkdownSplice, ABlockAsReadIsWrittenAsReadOnlyBesideItsDefinitions)
{
    auto model = markdown::parse("A [link][r] here\n\n[r]: https://a\n");
    ASSERT_EQ(model.blocks.size(), 2U);
    model.insert_text(0, 1, "Z", {});
    EXPECT_EQ(markdown::write(model), "AZ [link][r] here\n\n[r]: https://a\n");
    model.delete_range({ 0, 1 }, { 0, 2 });
    EXPECT_EQ(markdown::write(model), "A [link][r] here\n\n[r]: https://a\n");

    model.remove_block(1);
    auto const back = markdown::parse(markdown::write(model));
    ASSERT_EQ(back.blocks.size(), 1U);
    EXPECT_EQ(back.blocks[0]->text, model.blocks[0]->text);
    EXPECT_EQ(back.blocks[0]->spans, model.blocks[0]->spans);
}

// Writing an edited paragraph costs time in proportion to its text however many edits
// it holds and wherever they stand: a 4 MB line with "WWWW" typed in 16 places spread
// over it is written with about the work of the same line typed into once (counted in
// instructions, or where the processor counts none, in bytes allocated), and each is
// written as typed, every other byte as it was.
TEST(NoteMarkdownSplice, ManyEditsOfALongParagraphCostWhatOneDoes)
{
    std::string const note = one_line_of_words(4 << 20);
    auto const typed = [&](std::size_t places) {
        auto model = markdown::parse(note);
        std::string expected = note;
        std::size_t const size = model.blocks[0]->text.size();
        for (std::size_t k = places; k-- > 0;) {
            std::size_t at = places == 1 ? 0 : size * k / (places - 1);
            while (at > 0 && at < size && note[at - 1] != ' ')
                --at;
            model.insert_text(0, at, "WWWW", {});
            expected.insert(at, "WWWW");
        }
        std::string written;
        auto const work = test::work_of([&] { written = markdown::write(model); });
        // Megabytes of text are compared without printing them.
        EXPECT_TRUE(written == expected) << places << " places: " << written.size() << " bytes written for " << expected.size();
        return work;
    };
    auto const once = typed(1);
    auto const sixteen = typed(16);
    EXPECT_TRUE(test::less_than(sixteen, 2.0, once)) << "instructions " << sixteen.instructions.value_or(0) << " against "
                                                     << once.instructions.value_or(0) << ", bytes allocated " << sixteen.allocated
                                                     << " against " << once.allocated;
}
