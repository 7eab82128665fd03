// Keys typed into notes through the pane's update, read back as Markdown and
// the caret where it ended.
#include "note/message.hpp"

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
void press(Doc& doc, std::string_view keys)
{
    std::size_t at = 0;
    while (at < keys.size()) {
        std::size_t next = at + 1;
        while (next < keys.size() && (static_cast<unsigned char>(keys[next]) & 0xC0) == 0x80)
            ++next;
        std::string_view const key = keys.substr(at, next - at);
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
        (void)doc.update(NoteMessage::of_edit(std::move(action)));
        at = next;
    }
}

struct Typed {
    std::string_view name;
    std::string_view note;
    DocPos caret;
    std::string_view keys;
    std::string_view markdown;
    DocPos after;
};

void check(Typed const& c)
{
    Doc doc = doc_of(std::string(c.note));
    doc.selection = DocSelection::at(c.caret);
    press(doc, c.keys);
    EXPECT_EQ(markdown(doc), c.markdown) << c.name;
    EXPECT_EQ(doc.selection, DocSelection::at(c.after)) << c.name;
}

}

TEST(NoteTyping, BlockShortcuts)
{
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
        { "checked box in a bullet is text", "- \n", { 0, 0 }, "[x] ", "- \\[x\\]\n", { 0, 4 } },
        { "quote", "", { 0, 0 }, "> a", "> a\n", { 0, 1 } },
        { "only the text before the caret counts", "-word\n", { 0, 1 }, " ", "- word\n", { 0, 0 } },
        { "a marker in the middle is text", "ab\n", { 0, 2 }, " - ", "ab -\n", { 0, 5 } },
        { "fence on Enter", "", { 0, 0 }, "```js\nlet x", "```js\nlet x\n```\n", { 0, 5 } },
        { "rule on Enter", "", { 0, 0 }, "---\nnext", "---\n\nnext\n", { 1, 4 } },
        { "stars rule on Enter", "", { 0, 0 }, "***\n", "---\n\n", { 1, 0 } },
    };
    for (auto const& c : cases)
        check(c);
}

TEST(NoteTyping, InlineClosers)
{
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
        std::vector<std::string_view> steps;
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
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Doc doc = doc_of(std::string(c.note));
        doc.selection = DocSelection::at(c.caret);
        for (std::string_view const step : c.steps) {
            if (step.starts_with('\x01'))
                (void)doc.update(NoteMessage::of_edit(EditAction::paste(std::string(step.substr(1)))));
            else
                press(doc, step);
        }
        EXPECT_EQ(test::lines_of(markdown(doc)), test::lines_of(c.written));
    }
}

TEST(NoteTyping, EnterBackspaceDelete)
{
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
    for (auto const& c : cases)
        check(c);
}

// Tab and Shift+Tab select a cell's whole content, markers and all, so typing replaces
// what is shown selected and leaves the other rows as they were.
TEST(NoteTyping, TabSelectsACellsWholeContent)
{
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
    std::string_view const table = "| 1 | 2 |\n|---|---|\n| a | b |\n";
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

TEST(NoteTyping, DeletionByUnit)
{
    struct Case {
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
        press(doc, c.typed);
        doc.set_selection(DocSelection::at({ 0, c.offset }));
        auto action = c.forward ? EditAction::delete_forward(c.unit) : EditAction::backspace(c.unit);
        (void)doc.update(NoteMessage::of_edit(action));
        EXPECT_EQ(doc.model.blocks[0]->text, c.after) << c.typed << " at " << c.offset;
    }
}

TEST(NoteTyping, SeveralCarets)
{
    Doc doc = doc_of("ab\n\ncd\n");
    doc.selection = DocSelection::at({ 0, 1 });
    doc.extra_selections = { DocSelection::at({ 1, 1 }), DocSelection::at({ 0, 2 }) };
    press(doc, "x");
    EXPECT_EQ(markdown(doc), "axbx\n\ncxd\n");
    EXPECT_EQ(doc.selection, DocSelection::at({ 0, 2 }));
    EXPECT_EQ(doc.extra_selections, (std::vector { DocSelection::at({ 1, 2 }), DocSelection::at({ 0, 4 }) }));
    EXPECT_EQ(doc.undo_stack.size(), 1u);

    // Enter splits at both carets of one block; closers stay text.
    doc.extra_selections = { DocSelection::at({ 0, 4 }) };
    doc.selection = DocSelection::at({ 0, 2 });
    press(doc, "\n");
    EXPECT_EQ(markdown(doc), "ax\n\nbx\n\n\ncxd\n");
    EXPECT_EQ(doc.selection, DocSelection::at({ 1, 0 }));
    EXPECT_EQ(doc.extra_selections, (std::vector { DocSelection::at({ 2, 0 }) }));

    Doc stars = doc_of("*a\n\n*b\n");
    stars.selection = DocSelection::at({ 0, 2 });
    stars.extra_selections = { DocSelection::at({ 1, 2 }) };
    press(stars, "*");
    // The typed star is escaped; the one the note had stays as it was written.
    EXPECT_EQ(markdown(stars), "*a\\*\n\n*b\\*\n");
}

TEST(NoteTyping, UndoStepsOfShortcutsAndTyping)
{
    Doc doc = doc_of("");
    press(doc, "*a*");
    EXPECT_EQ(markdown(doc), "*a*\n");
    EXPECT_EQ(doc.pending_style, SpanStyle {});
    (void)doc.undo();
    EXPECT_EQ(markdown(doc), "\\*a\\*\n");
    (void)doc.undo();
    EXPECT_EQ(markdown(doc), "");

    Doc all = doc_of("ab\n\ncd\n");
    (void)all.update(NoteMessage::of_edit(EditAction::of(EditAction::Kind::SelectAll)));
    EXPECT_TRUE(all.undo_stack.empty());
    press(all, "z");
    EXPECT_EQ(markdown(all), "z\n");
    EXPECT_EQ(all.undo_stack.size(), 1u);
}

TEST(NoteTyping, AHashTypedIntoALinksTextOpensNoTagMenu)
{
    Doc doc = doc_of("see [[Guide|the guide]] now\n");
    doc.selection = DocSelection::at({ 0, 8 });
    press(doc, "#");
    EXPECT_FALSE(doc.tag_menu);
    EXPECT_EQ(doc.model.blocks[0]->text, "see the #guide now");

    Doc after = doc_of("see [[Guide|the guide]] now\n");
    after.selection = DocSelection::at({ 0, 14 });
    press(after, "#");
    EXPECT_TRUE(after.tag_menu) << "after the link";
}

TEST(NoteTyping, MenuTriggersKeepTheirKey)
{
    Doc doc = doc_of("- [ ] a\n");
    doc.selection = DocSelection::at({ 0, 1 });
    press(doc, " @");
    EXPECT_TRUE(doc.due_menu);
    EXPECT_EQ(markdown(doc), "- [ ] a\n");

    Doc para = doc_of("a\n");
    para.selection = DocSelection::at({ 0, 1 });
    press(para, " @ #");
    EXPECT_TRUE(para.tag_menu);
    EXPECT_EQ(markdown(para), "a @\n");

    Doc bracket = doc_of("a\n");
    bracket.selection = DocSelection::at({ 0, 1 });
    press(bracket, "[[");
    EXPECT_TRUE(bracket.link_picker);
    EXPECT_EQ(markdown(bracket), "a\n");
}

TEST(NoteTyping, DeleteSelectionOfWholeBlocks)
{
    Doc items = doc_of("- a\n- b\n");
    items.selection = { { 0, 0 }, { 1, 1 } };
    (void)items.update(NoteMessage::of_edit(EditAction::of(EditAction::Kind::DeleteSelection)));
    EXPECT_EQ(markdown(items), "");

    Doc last = doc_of("a\n\n- b\n");
    last.selection = { { 1, 0 }, { 1, 1 } };
    (void)last.update(NoteMessage::of_edit(EditAction::of(EditAction::Kind::DeleteSelection)));
    EXPECT_EQ(markdown(last), "a\n");
    EXPECT_EQ(last.selection, DocSelection::at({ 0, 1 }));
}
