/*
 * Checks the Markdown reader at two stages: the flat outline of items with depths, and the map
 * built from it. The outline is written as one short string so that a case shows text and nesting
 * together. The last test goes on through serializing and reading back.
 */
#include "import/readers.hpp"
#include "mindmap/file.hpp"
#include "mindmap/writer.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

namespace {

// "text(depth)" per item, joined by spaces.
std::string outline(std::string_view markdown)
{
    std::string out;
    for (auto const& item : import_::parse_markdown_outline(markdown))
        out += fmt::format("{}{}({})", out.empty() ? "" : " ", item.text, item.depth);
    return out;
}

TEST(ImportMarkdownOutline, HeadingsAndListItems)
{
    struct Case {
        char const* name;
        char const* markdown;
        char const* outline;
    };
    // Depth follows the headings that are really above, not their number of signs: "### B" under
    // "# A" is at 1. A heading without text gives no item but still holds its level, so C comes
    // out at 2. Within an item a soft break becomes a space, while a hard break or a new paragraph
    // becomes a line feed.
    Case const cases[] {
        { "headings and a list", "# Plan\n\n## Goals\n\n- ship\n- test\n\n## Risks\n", "Plan(0) Goals(1) ship(2) test(2) Risks(1)" },
        { "missing levels collapse", "# A\n### B\n## C\n", "A(0) B(1) C(1)" },
        { "a shallower heading later", "## A\n# B\n", "A(0) B(0)" },
        { "nested lists", "- a\n  - b\n", "a(0) b(1)" },
        { "paragraphs of an item", "- one\n\n  two\n", "one\ntwo(0)" },
        { "task item", "- [x] done\n", "done(0)" },
        { "emphasis is plain text", "- **bold** text\n", "bold text(0)" },
        { "code in an item adds nothing", "- item\n\n  ```\n  code\n  ```\n", "item(0)" },
        { "paragraphs alone give nothing", "Just text.\n\nMore text.\n", "" },
        { "blank heading counts for depth", "# \n## ![](x.png)\n### C\n", "C(2)" },
        { "front matter never shows", "---\ntitle: x\n---\n# A\n", "A(0)" },
        { "text after a nested list is dropped", "- a\n  - b\n\n  after\n", "a(0) b(1)" },
        { "soft and hard breaks", "- one\n  two  \n  three\n", "one two\nthree(0)" },
        { "inline code and links", "# `code` and [link](x)\n", "code and link(0)" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(outline(c.markdown), c.outline);
    }
}

}

namespace {

// Bytes that are not UTF-8 become U+FFFD, so the map's file reads back.
TEST(ImportMarkdownToMap, InvalidUtf8BecomesReplacementCharacters)
{
    auto map = import_::markdown_to_map("- a\xff b\n- \xc3\n", "Title");
    ASSERT_TRUE(map);
    // Three slots: the two list items, at 1 and 2, and the topic above them.
    ASSERT_EQ(map.value().slot_count(), 3u);
    EXPECT_EQ(map.value().node(1).text, "a\xEF\xBF\xBD b");
    EXPECT_EQ(map.value().node(2).text, "\xEF\xBF\xBD");
    EXPECT_TRUE(mindmap::read_map(mindmap::serialize_map(map.value())));
}

}
