/*
 * Checks the reading and writing of a note's front matter, the header between two --- fences at
 * the top of the text. Text goes through split, which returns the header without its fences, and
 * the other string functions work on a header in that form: view and colors read from it, and
 * set_color returns a changed copy. replace_block then puts a header into the document model as a
 * raw first block, fences included. Reading accepts line feeds, carriage returns and pairs of both
 * as line ends.
 */
#include "note/front_matter.hpp"

#include <gtest/gtest.h>

using namespace note;
using front_matter::ColorEntry;

TEST(NoteFrontMatterSplit, FindsTheHeaderBetweenFences)
{
    struct Case {
        char const* name;
        std::string_view text;
        // Nullopt means that there is no header, which differs from the empty header between two
        // adjoining fences.
        std::optional<std::string_view> header;
    };
    // The opening fence has to be exactly --- at the very start. The closing one may have spaces
    // or a carriage return behind it, but no indent before it.
    std::vector<Case> const cases {
        { "line feeds", "---\nview: board\n---", "view: board" },
        { "carriage returns", "---\r\nview: board\r\n---\r", "view: board" },
        { "lone carriage returns", "---\rview: board\r---\rrest", "view: board" },
        { "closing fence with trailing spaces", "---\nview: board\n---   \nrest", "view: board" },
        { "closing fence with leading spaces", "---\nview: board\n  ---", std::nullopt },
        { "opening fence with a trailing space", "--- \nview: board\n---", std::nullopt },
        { "no closing fence", "---\nview: board\n", std::nullopt },
        { "empty header", "---\n---", "" },
        { "blank lines before the closing fence vanish", "---\na: 1\n\n\n---", "a: 1" },
        { "not at the start", "text\n---\na: 1\n---", std::nullopt },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(front_matter::split(c.text), c.header);
    }
}

TEST(NoteFrontMatterParseLine, SplitsAtTheFirstColonOutsideAQuotedKey)
{
    struct Case {
        std::string_view line;
        // A quoted key keeps its quotes here, while colors returns its keys without them. A quote
        // that is never closed takes in the colon, so such a line has no key and gives nullopt.
        std::optional<std::pair<std::string_view, std::string_view>> expected;
    };
    std::vector<Case> const cases {
        { "view: board", { { "view", "board" } } },
        { "view:board", { { "view", "board" } } },
        { "  key  :  value \r", { { "key", "value" } } },
        { "\"a:b\": c", { { "\"a:b\"", "c" } } },
        { "'a:b' : c", { { "'a:b'", "c" } } },
        { "\"unclosed: c", std::nullopt },
        { "no colon", std::nullopt },
        { "", std::nullopt },
        { "url: http://x", { { "url", "http://x" } } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.line);
        auto const kv = front_matter::parse_line(c.line);
        // Stops on a mismatch, so that the expected pair is read below only when there is one.
        ASSERT_EQ(kv.has_value(), c.expected.has_value());
        if (kv) {
            EXPECT_EQ(kv->key, c.expected->first);
            EXPECT_EQ(kv->value, c.expected->second);
        }
    }
}

TEST(NoteFrontMatterView, FirstViewKeyLineDecides)
{
    struct Case {
        char const* name;
        std::string_view header;
        // Nullopt stands both for a header without a view line and for a first view line whose
        // value is empty, quoted or not. A lone quote is no pair, so it is kept as the value.
        std::optional<std::string> view;
    };
    std::vector<Case> const cases {
        { "plain", "title: x\nview: board", "board" },
        { "no space after the colon", "view:board", "board" },
        { "single quotes", "view: 'board'", "board" },
        { "double quotes", "view: \"board\"", "board" },
        { "a lone quote stays", "view: \"", "\"" },
        { "empty quotes", "view: \"\"", std::nullopt },
        { "nothing after the colon", "view:", std::nullopt },
        { "the first decides", "view: page\nview: board", "page" },
        { "the first decides even when empty", "view:\nview: board", std::nullopt },
        { "indented lines are no key lines", "  view: board", std::nullopt },
        { "comments are no key lines", "# view: board", std::nullopt },
        { "list items are no key lines", "- view: board", std::nullopt },
        { "carriage returns", "a: 1\r\nview: board\r", "board" },
        { "lone carriage returns", "a: 1\rview: board", "board" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(front_matter::view(c.header), c.view);
    }
}

TEST(NoteFrontMatterColors, ReadsTheIndentedEntriesOfTheMap)
{
    // The map runs from the unindented colors line to the next unindented line, so Later, which
    // follows view, is no part of it. Blank lines, comments and lines without a colon are passed
    // over without ending the map, and a tab indents as well as spaces do.
    std::string_view const header = "title: Board\n"
                                    "colors:\n"
                                    "  \"## To do\": blue\n"
                                    "\n"
                                    "  # a comment\n"
                                    "  'Done': \"green\"\n"
                                    "  no colon here\n"
                                    "\tTabbed: red\n"
                                    "view: board\n"
                                    "  Later: cyan";
    std::vector<ColorEntry> const expected {
        { "## To do", "blue" },
        { "Done", "green" },
        { "Tabbed", "red" },
    };
    EXPECT_EQ(front_matter::colors(header), expected);
    EXPECT_TRUE(front_matter::colors("title: x").empty());
    // The colors line must not be indented itself, or it opens no map.
    EXPECT_TRUE(front_matter::colors("  colors:\n  a: b").empty());
    // A lone carriage return, a pair and a trailing carriage return all end a line here, and none
    // of them gets into a colour.
    EXPECT_EQ(front_matter::colors("colors:\r  Done: red\r\n  Later: cyan\r"), (std::vector<ColorEntry> { { "Done", "red" }, { "Later", "cyan" } }));
}

TEST(NoteFrontMatterLines, KeepCarriageReturns)
{
    // Empty text still has one line, and a line feed at the end gives an empty last one. Joining
    // the lines with line feeds therefore restores both of these texts, which it would not do
    // after a lone carriage return.
    EXPECT_EQ(front_matter::lines(""), std::vector<std::string> { "" });
    EXPECT_EQ(front_matter::lines("a\r\nb\n"), (std::vector<std::string> { "a\r", "b", "" }));
    // A carriage return alone ends its line, as the note's reader has it.
    EXPECT_EQ(front_matter::lines("a\rb\r\nc"), (std::vector<std::string> { "a", "b\r", "c" }));
}

TEST(NoteFrontMatterSetColor, WritesReplacesAndRemovesEntries)
{
    struct Case {
        char const* name;
        std::string_view header;
        std::string_view key;
        // Nullopt asks for the entry to be removed; a colour replaces the entry or adds one.
        std::optional<std::string_view> color;
        std::string_view expected;
    };
    // Keys are written bare unless they could be misread: one that starts with # or -, or ends in
    // a space, gets double quotes. A change rewrites just the line of its entry, so comments,
    // blank lines and other entries stay where they are. When the last entry goes, the colors line
    // goes with it and the lines around close up, as in "a: 1" and "b: 2".
    std::vector<Case> const cases {
        { "a heading key is quoted", "view: board", "## To do", "blue", "view: board\ncolors:\n  \"## To do\": blue" },
        { "a plain key stays bare", "view: board", "Done", "red", "view: board\ncolors:\n  Done: red" },
        { "replaces the entry", "colors:\n  Done: red\n  \"## To do\": blue", "## To do", "green",
            "colors:\n  Done: red\n  \"## To do\": green" },
        { "appends after the last entry", "colors:\n  Done: red\nview: board", "Later", "cyan",
            "colors:\n  Done: red\n  Later: cyan\nview: board" },
        { "removes the entry", "colors:\n  Done: red\n  Later: cyan", "Done", std::nullopt, "colors:\n  Later: cyan" },
        { "removing the last entry removes the map", "a: 1\ncolors:\n  Done: red\nb: 2", "Done", std::nullopt, "a: 1\nb: 2" },
        { "removing a missing key changes nothing", "colors:\n  Done: red", "Other", std::nullopt, "colors:\n  Done: red" },
        { "no map and no colour", "view: board", "Done", std::nullopt, "view: board" },
        { "finds keys behind comments in the map", "colors:\n  # mine\n  A: red\n\n  B: blue\nz: 1", "B", "green",
            "colors:\n  # mine\n  A: red\n\n  B: green\nz: 1" },
        { "keys that need quotes", "colors:", "-x", "red", "colors:\n  \"-x\": red" },
        { "a key ending in a space", "colors:", "x ", "red", "colors:\n  \"x \": red" },
        // A blank first line would end the front matter at its opening fence.
        { "an empty header", "", "Done", "red", "colors:\n  Done: red" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(front_matter::set_color(c.header, c.key, c.color), c.expected);
    }
}

// A heading with double quotes is stored with single quotes in its key; setting
// its colour again used to miss that entry and append one more each time.
TEST(NoteFrontMatterSetColor, HeadingWithDoubleQuotesKeepsOneEntry)
{
    std::string_view const key = "## Say \"hi\"";
    std::string header = front_matter::set_color("view: board", key, "blue");
    // The key is stored between double quotes, so the ones inside it become single quotes. A
    // lookup has to treat the given key the same way, or it would not find the entry written here.
    EXPECT_EQ(header, "view: board\ncolors:\n  \"## Say 'hi'\": blue");
    header = front_matter::set_color(header, key, "red");
    EXPECT_EQ(header, "view: board\ncolors:\n  \"## Say 'hi'\": red");
    EXPECT_EQ(front_matter::colors(header).size(), 1u);
    // Removal also finds the entry by the key with double quotes, and as it was the last one the
    // map goes too.
    EXPECT_EQ(front_matter::set_color(header, key, std::nullopt), "view: board");
}

namespace {

doc::SharedBlock block(doc::BlockKind kind, std::string text)
{
    return doc::share(doc::Block::plain(kind, std::move(text)));
}

}

TEST(NoteFrontMatterReplaceBlock, ReplacesInsertsAndRemovesTheHeader)
{
    using doc::BlockKind;

    // Replacing keeps the block's id and the text before it.
    doc::DocModel model({ block(BlockKind::raw(), "---\nview: board\n---"), block(BlockKind::paragraph(), "body") });
    doc::ParseSource memo;
    memo.gap = doc::share("\n");
    // Gives the block a source that differs from the default, so that the comparison below shows
    // it was kept and not merely empty on both sides.
    model.blocks[0]->source = memo;
    auto const id = model.blocks[0]->id;
    auto const revision = model.blocks[0]->revision;
    front_matter::replace_block(model, "view: page");
    ASSERT_EQ(model.blocks.size(), 2u);
    EXPECT_EQ(model.blocks[0]->text, "---\nview: page\n---");
    EXPECT_EQ(model.blocks[0]->id, id);
    // The new revision marks the text as changed, while the unchanged id keeps the block the same
    // one for whatever refers to it by id, as folds do.
    EXPECT_NE(model.blocks[0]->revision, revision);
    EXPECT_EQ(model.blocks[0]->source, memo);

    // A blank header removes the block.
    front_matter::replace_block(model, " \n");
    // A space and a line feed count as blank, so no pair of fences around nothing is left behind.
    ASSERT_EQ(model.blocks.size(), 1u);
    EXPECT_EQ(model.blocks[0]->text, "body");

    // Without a header one is inserted first.
    front_matter::replace_block(model, "view: board");
    ASSERT_EQ(model.blocks.size(), 2u);
    EXPECT_EQ(model.blocks[0]->text, "---\nview: board\n---");
    // The former header block went with the removal, so this is a new block with an id of its own.
    EXPECT_NE(model.blocks[0]->id, id);

    // A lone empty paragraph gives way to the header; removing it leaves a paragraph.
    doc::DocModel empty;
    front_matter::replace_block(empty, "view: board");
    ASSERT_EQ(empty.blocks.size(), 1u);
    EXPECT_TRUE(empty.blocks[0]->kind.is(BlockKind::Tag::Raw));
    front_matter::replace_block(empty, "");
    ASSERT_EQ(empty.blocks.size(), 1u);
    EXPECT_TRUE(empty.blocks[0]->kind.is(BlockKind::Tag::Paragraph));

    // A raw first block that is no header is left alone by a blank header.
    doc::DocModel table({ block(BlockKind::raw(), "| a |\n|---|") });
    front_matter::replace_block(table, "");
    // A table is held in a raw block here, so being first and raw is not enough to be taken for a
    // header.
    EXPECT_EQ(table.blocks.size(), 1u);
}
