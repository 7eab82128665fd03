/*
 * Checks what format codes do to a note: the Markdown written afterwards, the selection, the
 * pending typing style and the undo entries. A test builds a Doc from Markdown and keeps the
 * carets and prompts in a separate DocView. Selections are set first, because a code acts on what
 * the view has selected; the code then goes in through apply_format, or as a message through
 * update. The text, undo stack and revision are read from the Doc, the selection and pending style
 * from the view, so a test can tell a change of the note from a change of the view alone.
 */
#include "doc_driver.hpp"
#include "note/doc/styleable.hpp"

#include <gtest/gtest.h>

using namespace drive;

namespace {

using enum FormatCode;

// One code to apply. The level matters here for Text, where 0 gives body text, 1 a "#" title and 2
// a "##" heading; the default lets the other codes be written as { Bold }.
struct Format {
    FormatCode code;
    std::uint8_t level { 0 };
};

// Writes the anchor before the caret, so a selection that came back reversed would not match:
// anchor 0:0 with caret 0:5 gives "0:0-0:5".
std::string sel_text(DocSelection s)
{
    return std::to_string(s.anchor.block) + ":" + std::to_string(s.anchor.offset) + "-" + std::to_string(s.caret.block)
        + ":" + std::to_string(s.caret.offset);
}

}

TEST(NoteFormat, CodesOverSelections)
{
    // Positions are block and offset in the block's text, without markers. Turning blocks into
    // code joins them: "H", an empty line for the divider and "bold p" put offset 3 of the last
    // block at 3 + 3 = 6. The other way, offset 3 in "a\nbc\nd" is one character into the second
    // line, hence 1:1.
    struct Case {
        char const* name;
        std::string note;
        DocSelection selection;
        // Applied in order to the same note, so a repeated code starts from the result of the
        // first: Bold over a half bold selection makes all of it bold, and a second Bold clears
        // it.
        std::vector<Format> codes;
        std::string after;
        std::string selection_after;
        // Undo entries expected after all codes. A code that spans several blocks still makes one,
        // and one that changes nothing, such as Bold inside a code block, makes none.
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
        // Taken from the writer and not from the case, so that the comparison after undoing is
        // between two texts written the same way.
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

// With only a caret there is no text to style, so the style waits in the view and goes to the next
// typed text.
TEST(NoteFormat, StyleOfAnEmptySelectionIsForTyping)
{
    Doc doc = doc_of("ab\n");
    DocView view;
    doc.set_selection(view, DocSelection::at({ 0, 1 }));
    (void)doc.apply_format(view, Bold, 0);
    EXPECT_TRUE(view.pending_style && view.pending_style->bold);
    // A waiting style is no edit: it adds no undo entry and leaves the revision alone.
    EXPECT_TRUE(doc.undo_stack.empty());
    EXPECT_EQ(doc.revision, 0u);
    type(doc, view, "X", Instant {});
    EXPECT_EQ(markdown(doc), "a**X**b\n");
}

TEST(NoteFormat, LinkOpensThePromptUnlessAllIsLinked)
{
    Doc doc = doc_of("[ab](https://x) cd\n\n```\ncode\n```\n");
    DocView view;
    // Covers "ab c", of which just "ab" is linked. A partly linked selection asks for a target,
    // while a fully linked one loses its link.
    doc.set_selection(view, { { 0, 0 }, { 0, 4 } });
    auto task = doc.apply_format(view, Link, 0);
    EXPECT_FALSE(task.is_none());
    ASSERT_TRUE(view.link_prompt);
    EXPECT_EQ(view.link_prompt->range, (DocSelection { { 0, 0 }, { 0, 4 } }));
    doc.set_selection(view, { { 1, 0 }, { 1, 2 } });
    (void)doc.apply_format(view, Link, 0);
    EXPECT_TRUE(view.link_prompt);
    // Opening the prompt leaves the note as it was; the link is written when the prompt is
    // applied.
    EXPECT_TRUE(doc.undo_stack.empty());
}

TEST(NoteFormat, ViewCodesWorkInEveryMode)
{
    Doc doc = doc_of("text\n");
    DocView view;
    (void)doc.apply_format(view, MarkdownSource, 0);
    EXPECT_TRUE(doc.mode.is_source());
    (void)doc.apply_format(view, Bold, 0);
    // Bold is ignored in source mode, where it must not leave a style waiting for the next typed
    // text.
    EXPECT_FALSE(view.pending_style);
    (void)doc.apply_format(view, ShowAsBoard, 0);
    EXPECT_FALSE(doc.mode.is_source());
    EXPECT_TRUE(doc.board);
    // Showing the board is stored in the note itself, as front matter, and also leaves source
    // mode.
    EXPECT_EQ(markdown(doc), "---\nview: board\n---\n\ntext\n");
    (void)doc.apply_format(view, BulletList, 0);
    // The one entry is the front matter written for the board; the bullet code adds none while the
    // board is shown.
    EXPECT_EQ(doc.undo_stack.size(), 1u);
    (void)doc.apply_format(view, ShowAsBoard, 0);
    doc.refresh(view);
    EXPECT_FALSE(doc.board);
    // Index 0 is the first alternative of the action, so this asks that the returned task carries
    // another one. The task is inspected and not run.
    ASSERT_TRUE(doc.apply_format(view, InsertImage, 0).node().action.index() != 0);
}

TEST(NoteFormat, StyleablePiecesSkipCodeFrontMatterAndDividers)
{
    // Front matter counts as a block, so the blocks are 0 front matter, 1 "one", 2 the divider, 3
    // the code and 4 "two".
    Doc const doc = doc_of("---\na: b\n---\n\none\n\n---\n\n```\ncode\n```\n\ntwo\n");
    EXPECT_TRUE(styleable_pieces(doc.model, { { 3, 0 }, { 3, 3 } }).empty());
    EXPECT_TRUE(styleable_pieces(doc.model, { { 0, 0 }, { 0, 5 } }).empty());
    // The anchor lies after the caret here, yet the pieces come in document order: all of "one",
    // then the first two characters of "two".
    EXPECT_EQ(styleable_pieces(doc.model, { { 4, 2 }, { 0, 0 } }),
        (std::vector<StyleablePiece> { { 1, 0, 3 }, { 4, 0, 2 } }));
}

// Blocks of verbatim Markdown are drawn as their source and written as their text: a
// style goes into them as its markers, by every road that sends the note a format code
// (its keys, the toolbar, the palette, the slash menu), typed at the caret or around the
// selected text; a selection from a paragraph into one styles the paragraph alone.
TEST(NoteFormat, StylesInBlocksDrawnAsSourceAreTheirMarkers)
{
    using note::NoteMessage;
    using note::edit::EditAction;
    // Typed at the caret: " more ", the code, "fett", the code, " w"; or the code on "fett"
    // selected. Written so, and after two undos.
    struct Road {
        char const* name;
        FormatCode code;
        bool on_selection;
        // What stands in place of the caret mark once everything is typed.
        char const* written;
        // Two undos take back " w" and then the last format code. Typed between, that code was the
        // closing marker, so the opening one stays: " more **fett". On a selection it was both
        // markers, which leaves " more fett".
        char const* undone;
    } const roads[] = {
        { "Ctrl+B typed between", Bold, false, " more **fett** w", " more **fett" },
        { "Ctrl+I typed between", Italic, false, " more *fett* w", " more *fett" },
        { "strikethrough typed between", Strikethrough, false, " more ~~fett~~ w", " more ~~fett" },
        { "code typed between", InlineCode, false, " more `fett` w", " more `fett" },
        { "Ctrl+B on the word", Bold, true, " more **fett** w", " more fett" },
    };
    // The note with "\uE000" where the caret stands.
    struct Shape {
        char const* name;
        std::string_view markdown;
    } const shapes[] = {
        { "a table's cell", "Text\n\n| k | v |\n|---|---|\n| b | c\uE000 |\n" },
        { "a footnote definition", "Text[^1]\n\n[^1]: The note\uE000\n" },
        { "a quote holding a list", "> Quoted\n> - item\uE000\n> - two\n" },
    };
    for (auto const& shape : shapes) {
        // The mark takes three bytes in UTF-8, which is the length replaced here and below.
        std::string const read = std::string(shape.markdown).replace(shape.markdown.find("\uE000"), 3, "");
        for (auto const& road : roads) {
            for (bool undone : { false, true }) {
                SCOPED_TRACE(std::string(shape.name) + ", " + road.name + (undone ? ", undone" : ""));
                Doc doc = doc_of(read);
                DocView view;
                // Finds the caret by parsing the marked note and looking for the mark in its
                // blocks. The index carries over to the unmarked note because the mark sits inside
                // a block's text and adds no block; the offset is that of the text before it.
                auto const caret = [&] {
                    for (std::uint64_t b = 0; b < doc.model.blocks.size(); ++b) {
                        auto const marked = note::markdown::parse(std::string(shape.markdown));
                        if (std::size_t at = marked.blocks[b]->text.find("\uE000"); at != std::string::npos)
                            return DocPos { b, at };
                    }
                    return DocPos {};
                }();
                // The rest holds for blocks drawn as source, so a shape that was parsed into some
                // other kind must stop the test here.
                ASSERT_TRUE(doc.model.blocks[caret.block]->kind.is(BlockKind::Tag::Raw));
                view.selection = DocSelection::at(caret);
                // Sends one insert message per byte, as single keys would, which works because the
                // typed texts are ASCII. It hides the driver's function of the same name.
                auto const type = [&](std::string_view text) {
                    for (char c : text)
                        (void)doc.update(view, NoteMessage::of_edit(EditAction::insert(std::string(1, c))));
                };
                type(" more ");
                if (road.on_selection) {
                    type("fett");
                    DocPos const end = view.selection.caret;
                    doc.set_selection(view, { { end.block, end.offset - 4 }, end });
                    (void)doc.update(view, NoteMessage::format(road.code));
                    // The selected word ended at end.offset, and the bold markers add two
                    // characters before it and two after, so four further on is just behind
                    // "**fett**". Without this " w" would replace or split the styled word.
                    doc.set_selection(view, DocSelection::at({ end.block, end.offset + 4 }));
                } else {
                    (void)doc.update(view, NoteMessage::format(road.code));
                    // The first code wrote the opening marker at the caret and the next writes the
                    // closing one, so " w" lands outside the pair.
                    type("fett");
                    (void)doc.update(view, NoteMessage::format(road.code));
                }
                type(" w");
                std::string expected(shape.markdown);
                expected.replace(expected.find("\uE000"), 3, road.written);
                if (undone) {
                    (void)doc.undo(view);
                    (void)doc.undo(view);
                    expected = std::string(shape.markdown).replace(shape.markdown.find("\uE000"), 3, road.undone);
                }
                EXPECT_EQ(markdown(doc), expected);
                // The markers are plain characters of the block's text. A style flag on a span as
                // well would style the same text twice.
                for (auto const& span : doc.model.blocks[caret.block]->spans)
                    EXPECT_FALSE(span.style.bold || span.style.italic || span.style.strikethrough || span.style.code);
            }
        }
    }
}

TEST(NoteFormat, ASelectionIntoATableStylesItsParagraphAlone)
{
    Doc doc = doc_of("Text\n\n| k | v |\n|---|---|\n| b | c |\n");
    DocView view;
    // The caret end, 1:5, lies inside the table's source, so the table is part of the selection
    // and still gets no markers.
    doc.set_selection(view, { { 0, 0 }, { 1, 5 } });
    (void)doc.update(view, note::NoteMessage::format(Bold));
    EXPECT_EQ(markdown(doc), "**Text**\n\n| k | v |\n|---|---|\n| b | c |\n");
}
