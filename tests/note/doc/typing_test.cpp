// Keys typed into notes through the pane's update, read back as Markdown and
// the caret where it ended.
#include "note/edit/table.hpp"
#include "note/message.hpp"
#include "tags/tags.hpp"

#include "doc_driver.hpp"

#include "../typed_lines.hpp"

#include <gtest/gtest.h>

using namespace drive;
using note::NoteMessage;
using note::edit::DeleteUnit;
using note::edit::EditAction;

namespace {

// Each character is typed, but for "\n" Enter, "\b" Backspace, "\x7f" Delete,
// "\r" a line break, "\t" Tab and "\v" Shift+Tab.
void press(Doc& doc, DocView& view, std::string_view keys)
{
    // Each key is its own update, as at a keyboard, so a shortcut can fire on any of them and the
    // following keys act on what it left behind.
    std::size_t at = 0;
    while (at < keys.size()) {
        std::size_t next = at + 1;
        // Bytes of the form 10xxxxxx continue a UTF-8 character, so they are taken along with
        // their first byte. A letter of two bytes is thus one key, not two inserts of broken text.
        while (next < keys.size() && (static_cast<unsigned char>(keys[next]) & 0xC0) == 0x80)
            ++next;
        std::string_view const key = keys.substr(at, next - at);
        // Plain insertion is the default; the control bytes below replace it. A note's text can't
        // hold those bytes by way of this function.
        EditAction action = EditAction::insert(std::string(key));
        if (key == "\n")
            action = EditAction::of(EditAction::Kind::Enter);
        else if (key == "\b")
            action = EditAction::backspace();
        else if (key == "\x7f")
            action = EditAction::delete_forward();
        else if (key == "\r")
            action = EditAction::of(EditAction::Kind::LineBreak);
        else if (key == "\t")
            action = EditAction::of(EditAction::Kind::Indent);
        else if (key == "\v")
            action = EditAction::of(EditAction::Kind::Outdent);
        (void)doc.update(view, NoteMessage::of_edit(std::move(action)));
        at = next;
    }
}

// Images dropped on the note, their copies' links one a line, as the copies come back.
NoteMessage images_attached(std::string_view links)
{
    NoteMessage m { NoteMessage::Tag::ImagesAttached };
    // Where the line has no line feed, find gives npos and substr keeps the whole line, so the
    // last link needs no ending.
    for (std::string_view const line : test::lines_of(links))
        m.texts.emplace_back(line.substr(0, line.find('\n')));
    return m;
}

// A step pastes what follows "\x01", gives the caret's block the heading level after
// "\x02" (0 for text) as the toolbar's menu does, types what follows "\x03" at once (as an
// input method hands text over), drops the images whose links follow "\x04", presses
// Ctrl+B for "\x05", or presses its keys.
void take_step(Doc& doc, DocView& view, std::string_view step)
{
    // The first byte picks the road and the rest is its payload, handed over in one message. That
    // is the difference to press: a "\n" after "\x03" arrives as text, not as Enter. A "\x02" step
    // must carry one digit after it, as step[1] is read without a check. Only the first byte is
    // looked at, so a step can't mix a paste with keys.
    if (step.starts_with('\x03'))
        (void)doc.update(view, NoteMessage::of_edit(EditAction::insert(std::string(step.substr(1)))));
    else if (step.starts_with('\x04'))
        (void)doc.update(view, images_attached(step.substr(1)));
    else if (step.starts_with('\x05'))
        (void)doc.update(view, NoteMessage::format(note::doc::FormatCode::Bold));
    else if (step.starts_with('\x01'))
        (void)doc.update(view, NoteMessage::of_edit(EditAction::paste(std::string(step.substr(1)))));
    else if (step.starts_with('\x02'))
        (void)doc.update(view, NoteMessage::format(note::doc::FormatCode::Text, static_cast<std::uint8_t>(step[1] - '0')));
    else
        press(doc, view, step);
}

// One row of a table of cases: a note is read, its caret set, the keys pressed, and then both the
// written Markdown and the caret are compared.
struct Typed {
    std::string_view name;
    // The note as it stands in a file, markers and escapes included; an empty one still gives a
    // block to type into.
    std::string_view note;
    // Block index and byte offset in the block's text. Markers that became a kind or a style
    // aren't in that text, so after "# Title" the end is offset 5, not 7.
    DocPos caret;
    std::string_view keys;
    std::string_view markdown;
    // Where the caret must end. It is compared as a selection with both ends at this spot, so a
    // stretch left selected fails the case.
    DocPos after;
};

// The keys go through press, not take_step, so a row built on Typed can't paste or drop images.
void check(Typed const& c)
{
    Doc doc = doc_of(std::string(c.note));
    DocView view;
    view.selection = DocSelection::at(c.caret);
    press(doc, view, c.keys);
    EXPECT_EQ(markdown(doc), c.markdown) << c.name;
    EXPECT_EQ(view.selection, DocSelection::at(c.after)) << c.name;
}

}

// The space after a marker turns the block into its kind and takes the marker out of the text,
// which is why the carets count only what was typed after it. Fences and rules wait for Enter
// instead, since a language may still follow the backticks.
TEST(NoteTyping, BlockShortcuts)
{
    // The limits are those of Markdown: six hashes make a heading and seven don't, and a number
    // may have at most nine digits. Text that stays text keeps all its bytes, so "1234567890. a"
    // ends at 13. Zeros in front are dropped, as the number is kept as a value: "007." is written
    // "7.".
    Typed const cases[] = {
        { "heading", "", { 0, 0 }, "# Title", "# Title\n", { 0, 5 } },
        { "level six", "", { 0, 0 }, "###### x", "###### x\n", { 0, 1 } },
        { "seven hashes stay text", "", { 0, 0 }, "####### x", "####### x\n", { 0, 9 } },
        { "bullet", "", { 0, 0 }, "- a", "- a\n", { 0, 1 } },
        { "star bullet", "", { 0, 0 }, "* a", "* a\n", { 0, 1 } },
        { "numbered", "", { 0, 0 }, "3) a", "3) a\n", { 0, 1 } },
        { "leading zeros", "", { 0, 0 }, "007. a", "7. a\n", { 0, 1 } },
        { "ten digits stay text", "", { 0, 0 }, "1234567890. a", "1234567890. a\n", { 0, 13 } },
        { "todo", "", { 0, 0 }, "[ ] a", "- [ ] a\n", { 0, 1 } },
        { "checked todo", "", { 0, 0 }, "[x] a", "- [x] a\n", { 0, 1 } },
        { "todo in a bullet keeps its marker", "* a\n", { 0, 0 }, "[] ", "* [ ] a\n", { 0, 0 } },
        { "checked box in a bullet is text", "- \n", { 0, 0 }, "[x] ", "- \\[x\\] \n", { 0, 4 } },
        { "quote", "", { 0, 0 }, "> a", "> a\n", { 0, 1 } },
        { "only the text before the caret counts", "-word\n", { 0, 1 }, " ", "- word\n", { 0, 0 } },
        { "a marker in the middle is text", "ab\n", { 0, 2 }, " - ", "ab - \n", { 0, 5 } },
        { "fence on Enter", "", { 0, 0 }, "```js\nlet x", "```js\nlet x\n```\n", { 0, 5 } },
        { "rule on Enter", "", { 0, 0 }, "---\nnext", "---\n\nnext\n", { 1, 4 } },
        { "stars rule on Enter", "", { 0, 0 }, "***\n", "---\n\n", { 1, 0 } },
    };
    for (auto const& c : cases)
        check(c);
}

// Typing the closing marker styles the run and takes both markers out of the text. "**bold**x"
// therefore ends at 5, four letters and the x, and the x is written after the closing stars
// because the style ends with its marker.
TEST(NoteTyping, InlineClosers)
{
    // Text that didn't become a style is written with escapes, so that reading the file again
    // gives the same text and no emphasis. The wiki link rows have their opening brackets in the
    // note already, because typing "[[" opens the link picker. There "go [[Brand New" is 14 bytes,
    // and the link shows "go Brand New", which puts the caret at 12. With a label only the label
    // is shown, so the caret ends at 8.
    Typed const cases[] = {
        { "bold", "", { 0, 0 }, "**bold**x", "**bold**x\n", { 0, 5 } },
        { "italic", "", { 0, 0 }, "x *y*", "x *y*\n", { 0, 3 } },
        { "underscore italic", "", { 0, 0 }, "_a_", "_a_\n", { 0, 1 } },
        { "snake case stays text", "", { 0, 0 }, "x_y_", "x_y\\_\n", { 0, 4 } },
        { "space inside stays text", "", { 0, 0 }, "* a*", "* a\\*\n", { 0, 2 } },
        { "strikethrough", "", { 0, 0 }, "~~a~~", "~~a~~\n", { 0, 1 } },
        { "single tilde stays text", "", { 0, 0 }, "~a~", "\\~a\\~\n", { 0, 3 } },
        { "code", "", { 0, 0 }, "`a b`", "`a b`\n", { 0, 3 } },
        { "triple runs stay text", "", { 0, 0 }, "***a***", "\\*\\*\\*a\\*\\*\\*\n", { 0, 7 } },
        { "link", "", { 0, 0 }, "[site](notes/a.md)", "[site](notes/a.md)\n", { 0, 4 } },
        { "space in the target stays text", "", { 0, 0 }, "[a b](c d)", "\\[a b\\](c d)\n", { 0, 10 } },
        { "image stays as typed", "", { 0, 0 }, "![](cat.jpg)", "![](cat.jpg)\n", { 0, 12 } },
        { "wiki link closed by hand", "go \\[\\[Brand New\n", { 0, 14 }, "]]", "go [[Brand New]]\n", { 0, 12 } },
        { "wiki link with a label closed by hand", "\\[\\[Plan|the plan\n", { 0, 15 }, "]]", "[[Plan|the plan]]\n", { 0, 8 } },
        { "an empty name stays text", "", { 0, 0 }, "x ]]", "x \\]\\]\n", { 0, 4 } },
        { "one opening bracket stays text", "x \\[a\n", { 0, 4 }, "]]", "x \\[a\\]\\]\n", { 0, 6 } },
        { "not inside code", "```\n\n```\n", { 0, 0 }, "*a*", "```\n*a*\n```\n", { 0, 3 } },
    };
    for (auto const& c : cases)
        check(c);
}

// An italic or a bold keeps the delimiter it was typed or read with, by every road
// into its block: typed with its markers, typed into, read from the file and edited
// elsewhere in its paragraph, pasted. A step pastes where it starts with "\x01".
TEST(NoteTyping, EmphasisKeepsItsDelimiter)
{
    struct Case {
        std::string_view name;
        std::string_view note;
        DocPos caret;
        // The steps are run in order on one document and view, so each begins where the last one
        // left the caret.
        std::vector<std::string_view> steps;
        // The whole note as it must be written. The caret isn't compared in this test.
        std::string_view written;
    } const cases[] = {
        { "typed in a new paragraph", "", { 0, 0 }, { "Fast line with **bold** and _under_ and `tick` done." },
            "Fast line with **bold** and _under_ and `tick` done.\n" },
        { "typed in a paragraph after the file's", "# T\n\nold\n", { 1, 3 }, { "\n_new_ line" }, "# T\n\nold\n\n_new_ line\n" },
        { "typed at the end of a run of the file", "Some _italic_ text\n", { 0, 11 }, { "s" }, "Some _italics_ text\n" },
        { "typed into a run of the file inside bold", "**a _b_ c**\n", { 0, 3 }, { "x" }, "**a _bx_ c**\n" },
        { "a run of the file, bold typed elsewhere", "A _b_ c\n", { 0, 5 }, { " **d**" }, "A _b_ c **d**\n" },
        { "a run of the file, a letter deleted elsewhere", "A _b_ cd\n", { 0, 6 }, { "\b" }, "A _b_ c\n" },
        { "pasted into a line", "ab\n", { 0, 2 }, { "\x01 _w_" }, "ab _w_\n" },
        { "pasted and typed into", "", { 0, 0 }, { "\x01_w_ x", "y" }, "_w_ xy\n" },
        { "stars stay stars", "", { 0, 0 }, { "a *b* c" }, "a *b* c\n" },
        { "inside a word only stars hold", "", { 0, 0 }, { "_ab_c" }, "*ab*c\n" },
        { "bold typed in a new paragraph", "", { 0, 0 }, { "__fett__ und **stark**" }, "__fett__ und **stark**\n" },
        { "bold typed at the end of a run of the file", "Some __bold__ text\n", { 0, 9 }, { "er" }, "Some __bolder__ text\n" },
        { "bold of the file, its heading split", "# A __b__ c\n", { 0, 3 }, { "\n" }, "# A __b__\n\nc\n" },
        { "bold pasted and typed into", "", { 0, 0 }, { "\x01__w__ x", "y" }, "__w__ xy\n" },
        { "bold around an underscore italic", "", { 0, 0 }, { "__a _b_ c__" }, "__a _b_ c__\n" },
        { "bold inside a word only with stars", "", { 0, 0 }, { "__ab__c" }, "**ab**c\n" },
    };
    // Offset 11 in "Some italic text" is the end of the run, and a letter typed there takes the
    // run's style and its underscore. Markdown doesn't let an underscore close emphasis in the
    // middle of a word, so in "_ab_c" the c typed right after the run forces stars, since the kept
    // delimiter would read back as plain text.
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Doc doc = doc_of(std::string(c.note));
        DocView view;
        view.selection = DocSelection::at(c.caret);
        for (std::string_view const step : c.steps)
            take_step(doc, view, step);
        EXPECT_EQ(test::lines_of(markdown(doc)), test::lines_of(c.written));
    }
}

// Spaces typed at a line's end, two of them a hard break, are written as typed, in a
// line read from the file and in one written anew.
TEST(NoteTyping, SpacesTypedAtALinesEndAreWritten)
{
    // Typed spaces are part of the block's text and count for the caret. In the new paragraph
    // "new", two spaces, the line feed, "next" and three spaces make 13 bytes. The "\r" stays
    // inside the block, so in a list item the next line is written indented under the item.
    Typed const cases[] = {
        { "a hard break in a paragraph", "word\nnext\n", { 0, 4 }, "  ", "word  \nnext\n", { 0, 6 } },
        { "spaces at the note's last line", "# Tab\n\nword\n", { 1, 4 }, "   ", "# Tab\n\nword   \n", { 1, 7 } },
        { "a hard break in a list item", "- item\n  more\n", { 0, 4 }, "  ", "- item  \n  more\n", { 0, 6 } },
        { "a new paragraph", "word\n", { 0, 4 }, "\nnew  \rnext   ", "word\n\nnew  \nnext   \n", { 1, 13 } },
        { "a new note", "", { 0, 0 }, "new  \rnext", "new  \nnext\n", { 0, 10 } },
        { "a new item", "- item\n", { 0, 4 }, "\nnew  \rnext", "- item\n- new  \n  next\n", { 1, 10 } },
    };
    for (auto const& c : cases)
        check(c);
}

// Spaces a paragraph's last line ends in on disk are no text and the page shows none:
// what is typed after its last character replaces them rather than moving them on.
TEST(NoteTyping, SpacesALineEndedInOnDiskGoWhenTypedAfter)
{
    // Offset 3 is the end of the text "abc" although the file has more bytes on that line. In the
    // last row the text is "one\nabc", 7 bytes: the spaces of the hard break aren't counted
    // either, yet they must still be written when the line below changes. Spaces typed anew do
    // count, which gives 6 for "abcx" and two spaces. A note without a final line feed is written
    // without one.
    Typed const cases[] = {
        { "a letter, a line break and a letter", "abc   \n", { 0, 3 }, "x\ry", "abcx\ny\n", { 0, 6 } },
        { "the spaces of the note's end without a line break", "abc   ", { 0, 3 }, "x", "abcx", { 0, 4 } },
        { "a paragraph before another", "abc \t \n\nnext\n", { 0, 3 }, "x", "abcx\n\nnext\n", { 0, 4 } },
        { "a list item", "- abc   \n- b\n", { 0, 3 }, "x", "- abcx\n- b\n", { 0, 4 } },
        { "a quote", "> abc   \n", { 0, 3 }, "x", "> abcx\n", { 0, 4 } },
        { "spaces typed there are written", "abc   \n", { 0, 3 }, "x  ", "abcx  \n", { 0, 6 } },
        { "a hard break above stays", "one  \nabc   \n", { 0, 7 }, "x", "one  \nabcx\n", { 0, 8 } },
    };
    for (auto const& c : cases)
        check(c);
}

// Typed into, a link that reads as its address (an autolink) stays one: its address
// follows its text while that reads as an address; text that cannot stand in one
// (a space) leaves the address as it was, the link then written with its text.
TEST(NoteTyping, TypingIntoAnAutolinkKeepsItsForm)
{
    Typed const cases[] = {
        { "a letter", "See <https://exmple.org/terms> now\n", { 0, 14 }, "a", "See <https://example.org/terms> now\n", { 0, 15 } },
        { "Backspace", "See <https://examplle.org/terms> now\n", { 0, 19 }, "\b", "See <https://example.org/terms> now\n", { 0, 18 } },
        { "an address of mail", "Mail <ann@exmple.org>\n", { 0, 11 }, "a", "Mail <ann@example.org>\n", { 0, 12 } },
        { "a space", "See <https://example.org/terms>\n", { 0, 10 }, " x", "See [https: x//example.org/terms](https://example.org/terms)\n", { 0, 12 } },
        { "a link whose text is not its address", "See [site](https://a.org)\n", { 0, 5 }, "x", "See [sxite](https://a.org)\n", { 0, 6 } },
    };
    for (auto const& c : cases)
        check(c);
}

// Enter and the two deleting keys depend on the kind of the block and on where in it the caret
// stands. Leaving a list, a quote or a code block takes an extra Enter on an empty line, and that
// empty line doesn't stay behind inside the block.
TEST(NoteTyping, EnterBackspaceDelete)
{
    // Block texts that keep their markers shift the offsets. Front matter holds its dashes, so 8
    // is the end of "a: 1" and 12 the end of the block. A callout's tag is text as well:
    // "[!NOTE]", a line feed and 17 bytes of body make 25. In the code case the first two of three
    // Enters leave two empty lines, and the third takes them away and opens a paragraph below,
    // where the x goes.
    Typed const cases[] = {
        { "Enter in a list item continues the list", "- a\n", { 0, 1 }, "\nb", "- a\n- b\n", { 1, 1 } },
        { "Enter in an empty item ends the list", "- a\n", { 0, 1 }, "\n\n", "- a\n\n", { 1, 0 } },
        { "Enter in an empty nested item moves it out", "- a\n  - b\n", { 1, 1 }, "\n\n", "- a\n  - b\n-\n", { 2, 0 } },
        { "numbered continues with the next number", "4. ab\n", { 0, 1 }, "\n", "4. a\n5. b\n", { 1, 0 } },
        { "an ordered todo continues with the next number", "1. [x] ab\n", { 0, 1 }, "\n", "1. [x] a\n2. [ ] b\n", { 1, 0 } },
        { "a numbered list nested by Tab starts at 1, tight", "", { 0, 0 }, "1. one\ntwo\n\ttwo-a\n\tdeep\nmore",
            "1. one\n2. two\n   1. two-a\n      1. deep\n      2. more\n", { 4, 4 } },
        { "Enter before a todo's text opens one above", "- [x] a\n", { 0, 0 }, "\n", "- [ ]\n- [x] a\n", { 1, 0 } },
        { "Enter at a heading's end opens a paragraph", "# H\n", { 0, 1 }, "\nx", "# H\n\nx\n", { 1, 1 } },
        { "Enter in an empty quote ends it", "> q\n", { 0, 1 }, "\n\n", "> q\n\n", { 1, 0 } },
        // A callout's tag stands alone on its first line; its body follows on the next.
        { "Enter after a typed callout tag continues it", "", { 0, 0 }, "> [!NOTE]\ncallout body here", "> [!NOTE]\n> callout body here\n", { 0, 25 } },
        { "Enter after a callout tag read from the file", "> [!tip]\n> old\n\nnext\n", { 0, 6 }, "\nnew", "> [!tip]\n> new\n> old\n\nnext\n", { 0, 10 } },
        { "Enter in a callout's body splits it", "> [!NOTE]\n> ab\n", { 0, 9 }, "\n", "> [!NOTE]\n> a\n>\n> b\n", { 1, 0 } },
        { "Enter after a tag with more on its line splits it", "> [!NOTE] x\n", { 0, 11 }, "\ny", "> [!NOTE] x\n>\n> y\n", { 1, 1 } },
        { "Enter in code is a line break", "```\nab\n```\n", { 0, 1 }, "\n", "```\na\nb\n```\n", { 0, 2 } },
        { "two empty code lines close it", "```\na\n```\n", { 0, 1 }, "\n\n\nx", "```\na\n```\n\nx\n", { 1, 1 } },
        { "Enter in front matter is a line break", "---\na: 1\n---\n\nx\n", { 0, 8 }, "\nb: 2", "---\na: 1\nb: 2\n---\n\nx\n", { 0, 13 } },
        { "line break in a heading splits it", "# Ab\n", { 0, 1 }, "\r", "# A\n\nb\n", { 1, 0 } },
        { "Backspace at a heading's start", "a\n\n# b\n", { 1, 0 }, "\b", "a\n\nb\n", { 1, 0 } },
        { "second Backspace joins", "a\n\n# b\n", { 1, 0 }, "\b\b", "ab\n", { 0, 1 } },
        { "Backspace at a bullet's start", "- b\n", { 0, 0 }, "\b", "b\n", { 0, 0 } },
        { "Backspace at a todo's start", "- [ ] b\n", { 0, 0 }, "\b", "b\n", { 0, 0 } },
        { "Backspace at a numbered item's start", "1. b\n", { 0, 0 }, "\b", "b\n", { 0, 0 } },
        { "Backspace at a quote's start", "> b\n", { 0, 0 }, "\b", "b\n", { 0, 0 } },
        { "Backspace at a code block's start", "```\nb\n```\n", { 0, 0 }, "\b", "b\n", { 0, 0 } },
        { "Backspace at a nested paragraph's start", "- a\n\n  b\n", { 1, 0 }, "\b", "- a\n\nb\n", { 1, 0 } },
        { "Backspace after a divider removes it", "a\n\n---\n\nb\n", { 2, 0 }, "\b", "a\n\nb\n", { 1, 0 } },
        { "Backspace at the first paragraph does nothing", "a\n", { 0, 0 }, "\b", "a\n", { 0, 0 } },
        { "Backspace on a divider", "a\n\n---\n", { 1, 0 }, "\b", "a\n", { 0, 1 } },
        { "Backspace keeps text out of the front matter", "---\na: 1\n---\n\nHello\n", { 1, 0 }, "\b", "---\na: 1\n---\n\nHello\n", { 1, 0 } },
        { "Delete at the end joins", "a\n\nb\n", { 0, 1 }, "\x7f", "ab\n", { 0, 1 } },
        { "Delete at the end of an empty block removes it", "a\n\nb\n", { 0, 1 }, "\n\x7f", "a\n\nb\n", { 1, 0 } },
        { "Delete before a divider removes it", "a\n\n---\n\nb\n", { 0, 1 }, "\x7f", "a\n\nb\n", { 0, 1 } },
        { "Delete at the end of the note", "a\n", { 0, 1 }, "\x7f", "a\n", { 0, 1 } },
        { "Delete keeps text out of the front matter", "---\na: 1\n---\n\nHello\n", { 0, 12 }, "\x7f", "---\na: 1\n---\n\nHello\n", { 0, 12 } },
        { "Delete keeps a table whole", "a\n\n| x |\n|---|\n", { 0, 1 }, "\x7f", "a\n\n| x |\n|---|\n", { 0, 1 } },
    };
    // Backspace at a block's start first takes away what makes the block special, its kind or its
    // depth, and only joins once it is a plain paragraph. So one press turns "# b" into "b" and a
    // second gives "ab". Dividers have no text to join with and are removed whole, while front
    // matter and tables refuse the join, leaving note and caret as they were.
    for (auto const& c : cases)
        check(c);
}

// Tab and Shift+Tab select a cell's whole content, markers and all, so typing replaces
// what is shown selected and leaves the other rows as they were.
TEST(NoteTyping, TabSelectsACellsWholeContent)
{
    // A table is one block whose text is its Markdown source, pipes and markers included. The
    // first two lines take 20 bytes with their line feeds, so 22 is just before the "d" and the
    // next cell's content begins at 26. After X has replaced it the caret is at 27. Going back,
    // the code cell begins at 22, which gives 23. Were only the inner text selected, the backticks
    // or stars would stay around the X.
    Typed const cases[] = {
        { "code", "| k | v |\n|---|---|\n| d | `{{date}}` |\n| e | f |\n", { 0, 22 }, "\tX", "| k | v |\n|---|---|\n| d | X |\n| e | f |\n", { 0, 27 } },
        { "double backticks", "| k | v |\n|---|---|\n| d | `` a`b `` |\n", { 0, 22 }, "\tX", "| k | v |\n|---|---|\n| d | X |\n", { 0, 27 } },
        { "emphasis", "| k | v |\n|---|---|\n| d | *em* |\n", { 0, 22 }, "\tX", "| k | v |\n|---|---|\n| d | X |\n", { 0, 27 } },
        { "a link", "| k | v |\n|---|---|\n| d | [l](u) |\n", { 0, 22 }, "\tX", "| k | v |\n|---|---|\n| d | X |\n", { 0, 27 } },
        { "an escaped pipe", "| k | v |\n|---|---|\n| d | a \\| |\n", { 0, 22 }, "\tX", "| k | v |\n|---|---|\n| d | X |\n", { 0, 27 } },
        { "no closing pipe", "| k | v |\n|---|---|\n| d | `x`\n", { 0, 22 }, "\tX", "| k | v |\n|---|---|\n| d | X\n", { 0, 27 } },
        { "Shift+Tab back into code", "| k | v |\n|---|---|\n| `{{date}}` | e |\n", { 0, 35 }, "\vX", "| k | v |\n|---|---|\n| X | e |\n", { 0, 23 } },
    };
    for (auto const& c : cases)
        check(c);
}

TEST(NoteTyping, EnterLeavesATableByAnEmptyLastRow)
{
    // The last row runs from byte 20 to 29, so the first case starts at the very end of the table.
    std::string_view const table = "| 1 | 2 |\n|---|---|\n| a | b |\n";
    // The first Enter adds an empty row; the second finds the caret in an empty last row, removes
    // it and goes on in a new paragraph. In the last case the row splits by cell: the new upper
    // row has an empty first cell and keeps "b", the lower one gets "a". The upper row is 8 bytes
    // and a line feed, so the lower begins at 29 and the caret stands before its "a" at 31.
    Typed const cases[] = {
        { "Enter at the last row's end opens a row, a second one leaves the table", table, { 0, 29 }, "\n\nafter table",
            "| 1 | 2 |\n|---|---|\n| a | b |\n\nafter table\n", { 1, 11 } },
        { "an empty row of cells goes too", "| 1 | 2 |\n|---|---|\n|   |   |\n", { 0, 22 }, "\nx", "| 1 | 2 |\n|---|---|\n\nx\n", { 1, 1 } },
        // Enter inside the table adds a row, never splitting a row's line.
        { "Enter after the header adds a row below the delimiter row", table, { 0, 9 }, "\n", "| 1 | 2 |\n|---|---|\n|   |   |\n| a | b |\n", { 0, 26 } },
        { "Enter before a cell's text moves it into a new row", table, { 0, 22 }, "\n", "| 1 | 2 |\n|---|---|\n|  | b |\n| a |   |\n", { 0, 31 } },
    };
    for (auto const& c : cases)
        check(c);
}

// A heading is one line of the file: whatever brings a line break into one, typed,
// pasted, joined or turned into a heading, the page shows the heading the file reads.
TEST(NoteTyping, AHeadingStaysOneLineByEveryRoad)
{
    // The heading's text is 9 bytes, so offset 9 is its end. The paragraph below holds a line
    // feed, which must become a space as soon as its text gets into a heading.
    std::string_view const note = "### Meta data\n\nline one\nline two\n";
    struct Case {
        std::string_view name;
        // A selection rather than a caret, as one case types over a stretch running from "Meta"
        // into the second block.
        DocSelection selection;
        std::vector<std::string_view> steps;
        std::string_view written;
    } const cases[] = {
        { "a paste of two lines, then typing", DocSelection::at({ 0, 9 }), { "\x01 one\ntwo ", "three" },
            "### Meta data one two three\n\nline one\nline two\n" },
        { "a paste of two paragraphs", DocSelection::at({ 0, 9 }), { "\x01 one\ntwo\n\nlast" },
            "### Meta data one two\n\nlast\n\nline one\nline two\n" },
        { "text with a line feed typed at once", DocSelection::at({ 0, 9 }), { "\x03 a\nb" }, "### Meta data a b\n\nline one\nline two\n" },
        { "Delete at its end", DocSelection::at({ 0, 9 }), { "\x7f" }, "### Meta dataline one line two\n" },
        { "Backspace at the next paragraph's start", DocSelection::at({ 1, 0 }), { "\b" }, "### Meta dataline one line two\n" },
        { "a selection from it into the paragraph typed over", { { 0, 4 }, { 1, 4 } }, { "X" }, "### MetaX one line two\n" },
        { "a heading marker typed before two lines", DocSelection::at({ 1, 0 }), { "## " }, "### Meta data\n\n## line one line two\n" },
        { "a heading level given to two lines", DocSelection::at({ 1, 2 }), { "\x02" "2" }, "### Meta data\n\n## line one line two\n" },
        { "a line break ends it", DocSelection::at({ 0, 9 }), { "\rx" }, "### Meta data\n\nx\n\nline one\nline two\n" },
    };
    // Only line breaks within a paragraph turn into spaces. A blank line in the paste, or a line
    // break typed in the heading, ends the heading and what follows becomes a paragraph. The level
    // step is written as two literals because a hex escape takes all hex digits after it: "\x022"
    // would be a single character.
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Doc doc = doc_of(std::string(note));
        DocView view;
        view.selection = c.selection;
        for (std::string_view const step : c.steps)
            take_step(doc, view, step);
        EXPECT_EQ(test::lines_of(markdown(doc)), test::lines_of(c.written));
        // Beyond the written text, the document itself must agree with its file, so a line feed
        // left in the heading's text would not go unnoticed just because the writer put a space.
        EXPECT_EQ(reread_difference(doc), "");
    }
}

// What is typed after verbatim Markdown (a link's definition, HTML, a footnote, front
// matter) is a paragraph of its own, as the file reads it back.
TEST(NoteTyping, EnterAtTheEndOfVerbatimMarkdownOpensAParagraph)
{
    // The carets are the ends of the verbatim blocks, 28 bytes for the definition and 14 for the
    // HTML, except in the last row. There the caret is inside, after the colon, so Enter only puts
    // a line feed into the block and the caret moves from 8 to 9. In the first row three Enters
    // make blocks 2, 3 and 4; the two empty ones are written as further blank lines and the text
    // lands in block 4.
    Typed const cases[] = {
        { "a link definition ending the note", "Read [Guide].\n\n[Guide]: https://example.com\n", { 1, 28 }, "\n\n\nNew line with **bold**",
            "Read [Guide].\n\n[Guide]: https://example.com\n\n\n\nNew line with **bold**\n", { 4, 18 } },
        { "an HTML block before a paragraph", "<div>\nx\n</div>\n\nnext\n", { 0, 14 }, "\nAfter", "<div>\nx\n</div>\n\nAfter\n\nnext\n", { 1, 5 } },
        { "a footnote's definition", "Text[^1]\n\n[^1]: the note\n", { 1, 14 }, "\nAfter", "Text[^1]\n\n[^1]: the note\n\nAfter\n", { 2, 5 } },
        { "front matter", "---\na: 1\n---\n", { 0, 12 }, "\nAfter", "---\na: 1\n---\n\nAfter\n", { 1, 5 } },
        { "inside a link definition Enter stays a line feed", "[Guide]: https://example.com\n", { 0, 8 }, "\n", "[Guide]:\n https://example.com\n", { 0, 9 } },
    };
    for (auto const& c : cases)
        check(c);
}

// Text that goes into a table's cell by any road stays in that cell: its pipes are
// escaped and its line breaks spaces, so the row keeps its columns.
TEST(NoteTyping, TextIntoATableCellStaysInTheCell)
{
    // The paragraph after the table would show it if text broke out of the row and below the
    // table.
    std::string_view const table = "| k | v |\n|---|---|\n| b | **bold** |\n\nafter\n";
    struct Case {
        std::string_view name;
        std::vector<std::string_view> steps;
        // The third line of the table with its line feed. The other lines are added when the
        // expected note is put together, since no step may change them.
        std::string_view row;
    } const cases[] = {
        { "a paste holding a pipe, then typing", { "\x01  two | three  ", "Z" }, "| b  two \\| three  Z | **bold** |\n" },
        { "a pipe typed", { "x|y" }, "| bx\\|y | **bold** |\n" },
        { "a pipe typed at once", { "\x03x|y" }, "| bx\\|y | **bold** |\n" },
        { "a paste of two lines", { "\x01one\ntwo" }, "| bone two | **bold** |\n" },
        { "a paste of a table", { "\x01| p |\n|---|" }, "| b\\| p \\| \\|---\\| | **bold** |\n" },
        { "a line break", { "\rc" }, "| b c | **bold** |\n" },
        { "images dropped", { "\x04" "a.png\nb|c.png" }, "| b![](a.png) ![](b\\|c.png) | **bold** |\n" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Doc doc = doc_of(std::string(table));
        DocView view;
        // Byte 23 lies right after the "b" in the first cell, so that cell takes all that comes in
        // and the bold one beside it must stay as it is.
        view.selection = DocSelection::at({ 0, 23 });
        // For the pasted table each of the four pipes gets a backslash and the line feed a space,
        // so it lands as text in one cell. The pipe in an image's link needs the same, as cells
        // are cut before links are read. The images step splits its literal after "\x04", or the
        // "a" of the file name would belong to the escape.
        for (std::string_view const step : c.steps)
            take_step(doc, view, step);
        // The row brings its own line feed, so the one before "after" makes the blank line that
        // ends the table.
        std::string const written = "| k | v |\n|---|---|\n" + std::string(c.row) + "\nafter\n";
        EXPECT_EQ(test::lines_of(markdown(doc)), test::lines_of(written));
        // Two cells in the last row prove that the escaped pipes don't count as borders, which
        // comparing the text alone wouldn't show.
        EXPECT_EQ(note::edit::table_cells(doc.model.blocks[0]->text).back().size(), 2u);
    }
}

// The tags the page shows of the note, as it finds them.
std::vector<std::string> shown_tags(Doc const& doc)
{
    // Tags come in block order and with repeats, so a tag shown twice would be listed twice and
    // fail a comparison with one entry.
    std::vector<std::string> out;
    for (auto const& block : doc.model.blocks) {
        // The ranges are worked out from the block, not its text alone: the text holds "#esctag"
        // without its backslash, so the text by itself can't tell an escaped hash from a real one.
        auto const untagged = note::doc::untagged_ranges(*block);
        tags::TagScan scan { block->text, 0, untagged };
        // The same scan is passed each time and carries the place reached; the loop ends when
        // next_tag finds no further tag.
        while (auto const tag = tags::next_tag(scan))
            out.emplace_back(tag->tag);
    }
    return out;
}

// A "#" written escaped opens no tag on the page, as in the notebook's index, and
// stays written escaped whatever edits its block: typed beside, styled, pasted,
// split or joined.
TEST(NoteTyping, AHashWrittenEscapedStaysEscapedByEveryEdit)
{
    // The backslash is in the file but not in the text, so the first line ends at 22 and the whole
    // text at 34. The hash is at 4, which makes 4 and 5 the spots right before and after it.
    std::string_view const note = "See \\#esctag and #real.\nsecond line\n";
    struct Case {
        std::string_view name;
        DocPos caret;
        std::vector<std::string_view> steps;
        std::string_view written;
    } const cases[] = {
        { "read and left alone", { 0, 22 }, {}, "See \\#esctag and #real.\nsecond line\n" },
        { "typed at the end of its line", { 0, 22 }, { "x" }, "See \\#esctag and #real.x\nsecond line\n" },
        { "typed right after the hash", { 0, 5 }, { "x" }, "See \\#xesctag and #real.\nsecond line\n" },
        { "bold typed by its markers", { 0, 34 }, { " **B**" }, "See \\#esctag and #real.\nsecond line **B**\n" },
        { "bold by Ctrl+B", { 0, 34 }, { " ", "\x05", "B", "\x05" }, "See \\#esctag and #real.\nsecond line **B**\n" },
        { "an escaped hash pasted", { 0, 34 }, { "\x01 \\#pasted" }, "See \\#esctag and #real.\nsecond line \\#pasted\n" },
        { "split right before it", { 0, 4 }, { "\b", "\n" }, "See\n\n\\#esctag and #real.\nsecond line\n" },
        { "what stood before it deleted", { 0, 4 }, { "\b\b\b\b" }, "\\#esctag and #real.\nsecond line\n" },
    };
    // The edits move the mark of the escape in different ways. Text typed or deleted before it
    // shifts it, a split carries it into a new block, and text typed right after the hash must not
    // open a tag. A case without steps checks plain reading and writing first, so a failure there
    // isn't blamed on an edit.
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Doc doc = doc_of(std::string(note));
        DocView view;
        view.selection = DocSelection::at(c.caret);
        for (std::string_view const step : c.steps)
            take_step(doc, view, step);
        EXPECT_EQ(test::lines_of(markdown(doc)), test::lines_of(c.written));
        EXPECT_EQ(reread_difference(doc), "");
        // The same answer holds for each case, even where an x follows "#real.": the full stop
        // ends the tag before it.
        EXPECT_EQ(shown_tags(doc), std::vector<std::string> { "real" });
    }
}

// A word is deleted with the spaces between it and the caret, but not with punctuation beyond it:
// back from 9 in "foo, bar " goes "bar " and the comma stays. A line is deleted up to its edge. If
// the caret is on that edge already, the line feed goes instead, so 3 in "ab\ncd" gives "abcd"
// while 5 gives "ab\n".
TEST(NoteTyping, DeletionByUnit)
{
    struct Case {
        // Keys for press, so "\r" is a line feed in the text and takes one byte in the offset.
        std::string_view typed;
        std::uint64_t offset;
        bool forward;
        DeleteUnit unit;
        std::string_view after;
    };
    Case const cases[] = {
        { "foo, bar ", 9, false, DeleteUnit::Word, "foo, " },
        { " bar, baz", 0, true, DeleteUnit::Word, ", baz" },
        { "ab\rcd", 3, false, DeleteUnit::Line, "abcd" },
        { "ab\rcd", 5, false, DeleteUnit::Line, "ab\n" },
        { "ab\rcd", 2, true, DeleteUnit::Line, "abcd" },
        { "ab\rcd", 0, true, DeleteUnit::Line, "\ncd" },
    };
    for (auto const& c : cases) {
        Doc doc = doc_of("");
        DocView view;
        press(doc, view, c.typed);
        // Typing leaves the caret at the end, so it has to be moved to the case's offset before
        // the deletion.
        doc.set_selection(view, DocSelection::at({ 0, c.offset }));
        auto action = c.forward ? EditAction::delete_forward(c.unit) : EditAction::backspace(c.unit);
        (void)doc.update(view, NoteMessage::of_edit(action));
        EXPECT_EQ(doc.model.blocks[0]->text, c.after) << c.typed << " at " << c.offset;
    }
}

TEST(NoteTyping, SeveralCarets)
{
    Doc doc = doc_of("ab\n\ncd\n");
    DocView view;
    view.selection = DocSelection::at({ 0, 1 });
    // Two carets share block 0 and the extra ones aren't in document order, so the edit has to
    // account for text put in before a caret in the same block.
    view.extra_selections = { DocSelection::at({ 1, 1 }), DocSelection::at({ 0, 2 }) };
    press(doc, view, "x");
    EXPECT_EQ(markdown(doc), "axbx\n\ncxd\n");
    // The x at 1 moves its own caret to 2 and also pushes the other one, which goes from 2 over 3
    // to 4. The extra carets keep the order they were given in.
    EXPECT_EQ(view.selection, DocSelection::at({ 0, 2 }));
    EXPECT_EQ(view.extra_selections, (std::vector { DocSelection::at({ 1, 2 }), DocSelection::at({ 0, 4 }) }));
    // One key at three carets is one step to undo.
    EXPECT_EQ(doc.undo_stack.size(), 1u);

    // Enter splits at both carets of one block; closers stay text.
    view.extra_selections = { DocSelection::at({ 0, 4 }) };
    view.selection = DocSelection::at({ 0, 2 });
    press(doc, view, "\n");
    // "axbx" cut at 2 and 4 gives "ax", "bx" and an empty paragraph, which is the additional blank
    // line. The second caret goes to block 2, as the first cut has moved its text down by one.
    EXPECT_EQ(markdown(doc), "ax\n\nbx\n\n\ncxd\n");
    EXPECT_EQ(view.selection, DocSelection::at({ 1, 0 }));
    EXPECT_EQ(view.extra_selections, (std::vector { DocSelection::at({ 2, 0 }) }));

    Doc stars = doc_of("*a\n\n*b\n");
    DocView stars_view;
    stars_view.selection = DocSelection::at({ 0, 2 });
    stars_view.extra_selections = { DocSelection::at({ 1, 2 }) };
    press(stars, stars_view, "*");
    // The typed star is escaped; the one the note had stays as it was written.
    EXPECT_EQ(markdown(stars), "*a\\*\n\n*b\\*\n");
}

TEST(NoteTyping, UndoStepsOfShortcutsAndTyping)
{
    Doc doc = doc_of("");
    DocView view;
    press(doc, view, "*a*");
    EXPECT_EQ(markdown(doc), "*a*\n");
    // Once the closer has fired, the next typing must be plain, or the italic would run on. This
    // has to be read before the undo below.
    EXPECT_EQ(view.pending_style, SpanStyle {});
    (void)doc.undo(view);
    // The first undo takes back only the shortcut and brings the typed stars back as text, written
    // escaped. Whoever meant the stars loses nothing; the second undo removes the typing.
    EXPECT_EQ(markdown(doc), "\\*a\\*\n");
    (void)doc.undo(view);
    EXPECT_EQ(markdown(doc), "");

    Doc all = doc_of("ab\n\ncd\n");
    DocView all_view;
    (void)all.update(all_view, NoteMessage::of_edit(EditAction::of(EditAction::Kind::SelectAll)));
    // Selecting isn't an edit and leaves no step, so the count of 1 below belongs to the typing
    // alone, removal of both blocks and insertion together.
    EXPECT_TRUE(all.undo_stack.empty());
    press(all, all_view, "z");
    EXPECT_EQ(markdown(all), "z\n");
    EXPECT_EQ(all.undo_stack.size(), 1u);
}

TEST(NoteTyping, AHashTypedIntoALinksTextOpensNoTagMenu)
{
    Doc doc = doc_of("see [[Guide|the guide]] now\n");
    DocView view;
    // The shown text is "see the guide now", so 8 lies inside the link's label, before "guide". No
    // menu takes the key there and the "#" goes into the text.
    view.selection = DocSelection::at({ 0, 8 });
    press(doc, view, "#");
    EXPECT_FALSE(view.tag_menu);
    EXPECT_EQ(doc.model.blocks[0]->text, "see the #guide now");

    Doc after = doc_of("see [[Guide|the guide]] now\n");
    DocView after_view;
    // Offset 13 is the link's end and 14 comes after the space, outside the link, where the same
    // key opens the menu.
    after_view.selection = DocSelection::at({ 0, 14 });
    press(after, after_view, "#");
    EXPECT_TRUE(after_view.tag_menu) << "after the link";
}

TEST(NoteTyping, MenuTriggersKeepTheirKey)
{
    Doc doc = doc_of("- [ ] a\n");
    DocView view;
    view.selection = DocSelection::at({ 0, 1 });
    // The "@" that opens the menu isn't written into the note, only the space before it is.
    // Finding it in the Markdown would mean the key was used twice.
    press(doc, view, " @");
    EXPECT_TRUE(view.due_menu);
    EXPECT_EQ(markdown(doc), "- [ ] a \n");

    Doc para = doc_of("a\n");
    DocView para_view;
    para_view.selection = DocSelection::at({ 0, 1 });
    press(para, para_view, " @ #");
    EXPECT_TRUE(para_view.tag_menu);
    EXPECT_EQ(markdown(para), "a @ \n");

    Doc bracket = doc_of("a\n");
    DocView bracket_view;
    bracket_view.selection = DocSelection::at({ 0, 1 });
    // Both brackets are gone once the picker opens, including the first, which had been typed as
    // text before the second made it a trigger.
    press(bracket, bracket_view, "[[");
    EXPECT_TRUE(bracket_view.link_picker);
    EXPECT_EQ(markdown(bracket), "a\n");
}

TEST(NoteTyping, DeleteSelectionOfWholeBlocks)
{
    Doc items = doc_of("- a\n- b\n");
    DocView items_view;
    // The selection covers both items from the first byte to the last, so none of the list
    // remains, not even an empty item.
    items_view.selection = { { 0, 0 }, { 1, 1 } };
    (void)items.update(items_view, NoteMessage::of_edit(EditAction::of(EditAction::Kind::DeleteSelection)));
    EXPECT_EQ(markdown(items), "");

    // The whole text of one item leaves the item, as Backspace does, with the caret in
    // it: the next typing is the item's, never the paragraph's above.
    Doc last = doc_of("a\n\n- b\n");
    DocView last_view;
    last_view.selection = { { 1, 0 }, { 1, 1 } };
    (void)last.update(last_view, NoteMessage::of_edit(EditAction::of(EditAction::Kind::DeleteSelection)));
    // Block count and kind are checked as well as the caret, because a caret at { 1, 0 } alone
    // wouldn't tell an emptied item from a paragraph put in its place.
    EXPECT_EQ(last.model.blocks.size(), 2u);
    EXPECT_TRUE(last.model.blocks[1]->kind.is_list_item());
    EXPECT_EQ(last_view.selection, DocSelection::at({ 1, 0 }));
}
