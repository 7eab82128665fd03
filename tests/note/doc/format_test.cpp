#include "doc_driver.hpp"
#include "note/doc/styleable.hpp"

#include <gtest/gtest.h>

using namespace drive;

namespace {

using enum FormatCode;

struct Format {
    FormatCode code;
    std::uint8_t level { 0 };
};

std::string sel_text(DocSelection s)
{
    return std::to_string(s.anchor.block) + ":" + std::to_string(s.anchor.offset) + "-" + std::to_string(s.caret.block)
        + ":" + std::to_string(s.caret.offset);
}

}

TEST(NoteFormat, CodesOverSelections)
{
    struct Case {
        char const* name;
        std::string note;
        DocSelection selection;
        std::vector<Format> codes;
        std::string after;
        std::string selection_after;
        std::size_t entries;
    } const cases[] = {
        { "bold over half bold", "ab **cd**\n", { { 0, 0 }, { 0, 5 } }, { { Bold } }, "**ab cd**\n", "0:0-0:5", 1 },
        { "bold twice", "ab **cd**\n", { { 0, 0 }, { 0, 5 } }, { { Bold }, { Bold } }, "ab cd\n", "0:0-0:5", 2 },
        { "italic across blocks", "one\n\ntwo\n", { { 0, 1 }, { 1, 2 } }, { { Italic } }, "o*ne*\n\n*tw*o\n", "0:1-1:2", 1 },
        { "bold inside code changes nothing", "```\nx y\n```\n", { { 0, 0 }, { 0, 3 } }, { { Bold } }, "```\nx y\n```\n", "0:0-0:3", 0 },
        { "title on a title", "# A\n", { { 0, 1 }, { 0, 1 } }, { { Text, 1 } }, "A\n", "0:1-0:1", 1 },
        { "title on a heading 2", "## A\n", { { 0, 1 }, { 0, 1 } }, { { Text, 1 } }, "# A\n", "0:1-0:1", 1 },
        { "heading over a heading and a paragraph", "## A\n\nb\n", { { 0, 0 }, { 1, 1 } }, { { Text, 2 } }, "## A\n\n## b\n", "0:0-1:1", 1 },
        { "bullets from a nested paragraph", "- a\n\n      p\n", { { 1, 0 }, { 1, 0 } }, { { BulletList } }, "- a\n- p\n", "1:0-1:0", 1 },
        { "bullets from a numbered item", "1. a\n   1. b\n", { { 1, 0 }, { 1, 0 } }, { { BulletList } }, "1. a\n   - b\n", "1:0-1:0", 1 },
        { "numbers from a todo and a paragraph", "- [x] a\n\nb\n", { { 0, 0 }, { 1, 0 } }, { { NumberedList } }, "1. a\n2. b\n", "0:0-1:0", 1 },
        { "code from a heading, a divider and bold", "# H\n\n---\n\n**bold** p\n", { { 0, 0 }, { 2, 3 } }, { { CodeBlock } },
            "```\nH\n\nbold p\n```\n", "0:0-0:6", 1 },
        { "body text from three code lines", "```\na\nbc\nd\n```\n", { { 0, 3 }, { 0, 3 } }, { { Text, 0 } }, "a\n\nbc\n\nd\n", "1:1-1:1",
            1 },
        { "quotes from nested items, twice", "- a\n  - b\n  - c\n", { { 1, 0 }, { 2, 0 } }, { { Quote }, { Quote } }, "- a\n\nb\n\nc\n",
            "1:0-2:0", 2 },
        { "a divider inside a paragraph", "hello\n", { { 0, 2 }, { 0, 2 } }, { { Divider } }, "hello\n\n---\n\n", "2:0-2:0", 1 },
        { "a divider in an empty paragraph", "a\n\n\n\nb\n", { { 1, 0 }, { 1, 0 } }, { { Divider } }, "a\n\n---\n\n\n\nb\n", "2:0-2:0", 1 },
        { "unlink a fully linked selection", "[ab](https://x)\n", { { 0, 0 }, { 0, 2 } }, { { Link } }, "ab\n", "0:0-0:2", 1 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Doc doc = doc_of(c.note);
        DocView view;
        std::string const original = markdown(doc);
        doc.set_selection(view, c.selection);
        for (auto const& code : c.codes)
            (void)doc.apply_format(view, code.code, code.level);
        EXPECT_EQ(markdown(doc), c.after);
        EXPECT_EQ(sel_text(view.selection), c.selection_after);
        EXPECT_EQ(doc.undo_stack.size(), c.entries);
        EXPECT_EQ(reread_difference(doc), "");
        undo_all(doc, view);
        EXPECT_EQ(markdown(doc), original);
    }
}

TEST(NoteFormat, StyleOfAnEmptySelectionIsForTyping)
{
    Doc doc = doc_of("ab\n");
    DocView view;
    doc.set_selection(view, DocSelection::at({ 0, 1 }));
    (void)doc.apply_format(view, Bold, 0);
    EXPECT_TRUE(view.pending_style && view.pending_style->bold);
    EXPECT_TRUE(doc.undo_stack.empty());
    EXPECT_EQ(doc.revision, 0u);
    type(doc, view, "X", Instant {});
    EXPECT_EQ(markdown(doc), "a**X**b\n");
}

TEST(NoteFormat, LinkOpensThePromptUnlessAllIsLinked)
{
    Doc doc = doc_of("[ab](https://x) cd\n\n```\ncode\n```\n");
    DocView view;
    doc.set_selection(view, { { 0, 0 }, { 0, 4 } });
    auto task = doc.apply_format(view, Link, 0);
    EXPECT_FALSE(task.is_none());
    ASSERT_TRUE(view.link_prompt);
    EXPECT_EQ(view.link_prompt->range, (DocSelection { { 0, 0 }, { 0, 4 } }));
    doc.set_selection(view, { { 1, 0 }, { 1, 2 } });
    (void)doc.apply_format(view, Link, 0);
    EXPECT_TRUE(view.link_prompt);
    EXPECT_TRUE(doc.undo_stack.empty());
}

TEST(NoteFormat, ViewCodesWorkInEveryMode)
{
    Doc doc = doc_of("text\n");
    DocView view;
    (void)doc.apply_format(view, MarkdownSource, 0);
    EXPECT_TRUE(doc.mode.is_source());
    (void)doc.apply_format(view, Bold, 0);
    EXPECT_FALSE(view.pending_style);
    (void)doc.apply_format(view, ShowAsBoard, 0);
    EXPECT_FALSE(doc.mode.is_source());
    EXPECT_TRUE(doc.board);
    EXPECT_EQ(markdown(doc), "---\nview: board\n---\n\ntext\n");
    (void)doc.apply_format(view, BulletList, 0);
    EXPECT_EQ(doc.undo_stack.size(), 1u);
    (void)doc.apply_format(view, ShowAsBoard, 0);
    doc.refresh(view);
    EXPECT_FALSE(doc.board);
    ASSERT_TRUE(doc.apply_format(view, InsertImage, 0).node().action.index() != 0);
}

TEST(NoteFormat, StyleablePiecesSkipCodeFrontMatterAndDividers)
{
    Doc const doc = doc_of("---\na: b\n---\n\none\n\n---\n\n```\ncode\n```\n\ntwo\n");
    EXPECT_TRUE(styleable_pieces(doc.model, { { 3, 0 }, { 3, 3 } }).empty());
    EXPECT_TRUE(styleable_pieces(doc.model, { { 0, 0 }, { 0, 5 } }).empty());
    EXPECT_EQ(styleable_pieces(doc.model, { { 4, 2 }, { 0, 0 } }),
        (std::vector<StyleablePiece> { { 1, 0, 3 }, { 4, 0, 2 } }));
}
