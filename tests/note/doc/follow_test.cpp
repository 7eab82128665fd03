// A note shown in two panes: what one pane does to the text, the other pane's view
// follows, and it never holds a place the note no longer has.
#include "note/doc/follow.hpp"

#include "note/board/action.hpp"
#include "note/board/state.hpp"
#include "note/find.hpp"
#include "note/message.hpp"

#include "doc_driver.hpp"

#include <gtest/gtest.h>

#include <functional>

using namespace drive;
using note::NoteMessage;
using note::edit::EditAction;
using Tag = note::NoteMessage::Tag;

namespace {

using Step = std::function<void(Doc&, DocView& acting)>;
using Setup = std::function<void(Doc&, DocView& other)>;

// Selects the place and then inserts the text, both as messages through the acting view, so the
// other view learns nothing of the change until follow_change runs. The place and text are
// captured by value because the step is stored in a table and run later.
Step typed_at(DocSelection at, std::string text)
{
    return [at, text](Doc& doc, DocView& acting) {
        (void)doc.update(acting, NoteMessage::with_selection(Tag::Select, at));
        (void)doc.update(acting, NoteMessage::of_edit(EditAction::insert(text)));
    };
}

Step typed_at(DocPos at, std::string text) { return typed_at(DocSelection::at(at), std::move(text)); }

// Does the same for any edit action. The selection comes first because the action works on
// whatever the acting view has selected.
Step edit_at(DocSelection at, EditAction action)
{
    return [at, action](Doc& doc, DocView& acting) {
        (void)doc.update(acting, NoteMessage::with_selection(Tag::Select, at));
        (void)doc.update(acting, NoteMessage::of_edit(action));
    };
}

Step message(NoteMessage m)
{
    return [m](Doc& doc, DocView& acting) { (void)doc.update(acting, m); };
}

NoteMessage source_typed(std::string text)
{
    NoteMessage m { Tag::SourceAction };
    m.action = kit::core::editor::Action::insert(std::move(text));
    return m;
}

// Writes the selection straight into the view, without set_selection, which would open folded
// headings around the caret. The extra setup runs last, so it can still change the selection, as
// the row that moves the anchor to 0 does. It is tested first because calling an empty
// std::function throws.
Setup caret_at(DocPos at, Setup more = {})
{
    return [at, more](Doc& doc, DocView& other) {
        other.selection = DocSelection::at(at);
        if (more)
            more(doc, other);
    };
}

// The block's text with "|" at the caret and "[" at the anchor, when in the same block.
std::string marked(Doc const& doc, DocSelection s)
{
    std::string text = doc.model.blocks[s.caret.block]->text;
    // When the ends lie in different blocks, the anchor's block is given whole and only the
    // caret's offset is marked.
    if (s.anchor.block != s.caret.block)
        return doc.model.blocks[s.anchor.block]->text + " .. " + text.insert(s.caret.offset, "|");
    // The mark at the higher offset goes in first, so it cannot shift the lower one. With the
    // anchor at 0 and the caret at 6 in "hello world", "|" goes in at 6 and then "[" at 0, giving
    // "[hello |world". Equal offsets get the caret mark alone.
    if (s.anchor.offset > s.caret.offset)
        text.insert(s.anchor.offset, "[");
    text.insert(s.caret.offset, "|");
    if (s.anchor.offset < s.caret.offset)
        text.insert(s.anchor.offset, "[");
    return text;
}

// The range has to lie within one block, since the end's offset is applied to the text of the
// start's block.
std::string covered(Doc const& doc, DocSelection range)
{
    std::string_view const text = doc.model.blocks[range.start().block]->text;
    return " '" + std::string(text.substr(range.start().offset, range.end().offset - range.start().offset)) + "'";
}

// What the view shows, in words: its carets, open menus with the text they act on, the
// find's status, the folded headings and whether the page has the keys.
std::string describe(Doc const& doc, DocView const& view, bool closed)
{
    std::string out = "caret " + marked(doc, view.selection);
    for (DocSelection const& extra : view.extra_selections)
        out += ", extra " + marked(doc, extra);
    if (view.slash_menu)
        out += ", slash";
    if (view.tag_menu)
        out += ", tag" + covered(doc, view.tag_menu->range);
    if (view.link_picker)
        out += ", picker" + covered(doc, view.link_picker->range);
    if (view.link_prompt)
        out += ", prompt" + covered(doc, view.link_prompt->range);
    if (view.due_menu)
        out += ", due" + covered(doc, view.due_menu->range);
    if (view.find.text.open)
        out += ", find " + view.find.text.status;
    // Goes through the note's blocks and not the set of ids, so folds are listed in the note's
    // order and an id whose block is gone does not show.
    for (SharedBlock const& block : doc.model.blocks)
        if (view.folded.contains(block->id))
            out += ", folded " + block->text;
    if (view.page_focused)
        out += ", page has the keys";
    // The view does not record that a menu was closed on it; the caller gathers that from
    // follow_change and hands it in.
    if (closed)
        out += ", closed";
    return out;
}

// clamp leaves a valid place as it is, so a place that differs from its clamped self lies outside
// the note or inside a character. The ranges of open menus are checked along with the carets,
// because the next command would act on them.
void expect_in_the_note(Doc const& doc, DocView const& view)
{
    std::vector<DocSelection> places { view.selection };
    places.insert(places.end(), view.extra_selections.begin(), view.extra_selections.end());
    for (auto const* range : { view.tag_menu ? &view.tag_menu->range : nullptr, view.link_picker ? &view.link_picker->range : nullptr,
             view.link_prompt ? &view.link_prompt->range : nullptr, view.due_menu ? &view.due_menu->range : nullptr })
        if (range)
            places.push_back(*range);
    for (DocSelection const& s : places)
        EXPECT_EQ(clamp(doc.model, s), s);
}

// Read as blocks, this is the front matter at 0, "To do" at 1, the item "a" at 2 and "Done" at 3.
std::string const BOARD = "---\nview: board\n---\n\n## To do\n\n- a\n\n## Done\n";

// One case: the note's text, how the other view is set up before anything changes, the steps the
// acting view takes, and the exact words describe must give for the other view at the end.
struct Row {
    std::string name;
    std::string text;
    Setup other;
    std::vector<Step> steps;
    std::string shown;
};

// Puts the menu in place without typing, so a row can choose its range freely.
Setup tag_menu(DocSelection range)
{
    return [range](Doc const&, DocView& other) {
        TagMenu menu;
        menu.range = range;
        other.tag_menu = menu;
    };
}

// The query and the open flag are set before refresh_find runs, as they are in a find already in
// use. In the row that uses it, typing "o" after "two" leaves "one" and "twoo", hence "1 of 3".
Setup find_open(std::string query)
{
    return [query](Doc& doc, DocView& other) {
        (void)note::find::refresh(other.find, query);
        other.find.text.open = true;
        doc.refresh_find(other);
    };
}

// Takes block positions, which are easy to read in a table, and stores the ids found there when
// the setup runs. Ids stay with their blocks when blocks above come or go; positions do not.
Setup fold(std::vector<std::uint64_t> blocks)
{
    return [blocks](Doc const& doc, DocView& other) {
        for (std::uint64_t b : blocks)
            other.folded.insert(doc.model.blocks[b]->id);
    };
}

}

TEST(FollowChange, TheOtherViewStaysOnItsTextThroughEveryKindOfChange)
{
    // A place after a change moves by the length put in: "Oh, " at 0 takes the caret from 6 to 10
    // and the extra one from 1 to 5. A place inside removed text falls to where the removal began.
    // When blocks merge, the rest of the offset carries over: deleting from block 0 offset 1 to
    // block 2 offset 2 leaves "oree", and the caret at offset 4 of "three" lands at 1 + (4 - 2) =
    // 3.
    std::vector<Row> const rows {
        { "typing before the other caret in its block", "hello world\n",
            caret_at({ 0, 6 }, [](Doc const&, DocView& o) { o.extra_selections = { DocSelection::at({ 0, 1 }) }; }),
            { typed_at(DocPos { 0, 0 }, "Oh, ") }, "caret Oh, hello |world, extra Oh, h|ello world" },
        { "typing after the other caret in its block", "hello world\n", caret_at({ 0, 6 }, [](Doc const&, DocView& o) { o.selection.anchor = { 0, 0 }; }),
            { typed_at(DocPos { 0, 11 }, "!") }, "caret [hello |world!" },
        { "typing over a selection that holds the other caret", "hello world\n", caret_at({ 0, 8 }),
            { typed_at({ { 0, 6 }, { 0, 11 } }, "there") }, "caret hello |there" },
        { "Enter before the other caret", "onetwo\n", caret_at({ 0, 4 }), { edit_at(DocSelection::at({ 0, 3 }), EditAction::of(EditAction::Kind::Enter)) },
            "caret t|wo" },
        { "merging the other caret's block into the one before", "one\n\ntwo\n", caret_at({ 1, 1 }),
            { edit_at(DocSelection::at({ 1, 0 }), EditAction::backspace()) }, "caret onet|wo" },
        { "deleting the other caret's block", "one\n\ntwo\n\nthree\n", caret_at({ 1, 2 }),
            { edit_at({ { 0, 3 }, { 1, 3 } }, EditAction::backspace()) }, "caret one|" },
        { "deleting across blocks into the other caret's", "one\n\ntwo\n\nthree\n", caret_at({ 2, 4 }),
            { edit_at({ { 0, 1 }, { 2, 2 } }, EditAction::backspace()) }, "caret ore|e" },
        { "deleting all the text", "one\n\ntwo\n", caret_at({ 1, 3 }),
            { message(NoteMessage::of_edit(EditAction::of(EditAction::Kind::SelectAll))), message(NoteMessage::of_edit(EditAction::backspace())) }, "caret |" },
        { "deleting a heading the other view folded", "# H\n\nbody\n\n# K\n\nmore\n", caret_at({ 0, 1 }, fold({ 0, 2 })),
            { edit_at({ { 1, 4 }, { 2, 1 } }, EditAction::backspace()) }, "caret H|, folded H" },
        { "undo", "hello world\n", caret_at({ 0, 6 }), { typed_at(DocPos { 0, 0 }, "Oh, "), [](Doc& doc, DocView& a) { (void)doc.undo(a); } },
            "caret hello |world" },
        { "redo", "hello world\n", caret_at({ 0, 6 }),
            { typed_at(DocPos { 0, 0 }, "Oh, "), [](Doc& doc, DocView& a) { (void)doc.undo(a); }, [](Doc& doc, DocView& a) { (void)doc.redo(a); } },
            "caret Oh, hello |world" },
        { "a reload from disk with a line put in above", "one\n\ntwo\n", caret_at({ 1, 2 }),
            { [](Doc& doc, DocView& a) { settle(doc, a, doc.set_text(disk("zero\n\none\n\ntwo\n"))); } }, "caret tw|o" },
        { "the note shown as source, typed in and shown as the page", "one\n\ntwo\n", caret_at({ 1, 1 }, tag_menu({ { 1, 0 }, { 1, 1 } })),
            { message(NoteMessage::show_as(NoteView::Source)), message(source_typed("zero\n\n")), message(NoteMessage::show_as(NoteView::Page)) },
            "caret t|wo, closed" },
        { "a board", BOARD,
            caret_at({ 2, 1 }, [](Doc const&, DocView& o) {
                // The extra caret, the page focus and the tag menu are all set so that the
                // expected words can show them gone: once the board has changed, only the main
                // caret is left and the menu is reported closed.
                o.extra_selections = { DocSelection::at({ 1, 2 }) };
                o.page_focused = true;
                TagMenu menu;
                menu.range = { { 2, 0 }, { 2, 1 } };
                o.tag_menu = menu;
            }),
            { [](Doc& doc, DocView& a) {
                (void)doc.update(a, NoteMessage::of_board(note::board::BoardAction::of(note::board::BoardAction::Kind::AddColumn, doc.board->lanes.at(0).id)));
                (void)doc.update(a, NoteMessage::with_text(Tag::BoardTitleChanged, "Doing"));
                (void)doc.update(a, NoteMessage::of(Tag::BoardTitleSubmitted));
            } },
            "caret a|, closed" },
        { "an open slash menu, typing in another block", "one\n\ntwo\n", caret_at({ 0, 3 }, [](Doc const&, DocView& o) { o.slash_menu = SlashMenu {}; }),
            { typed_at(DocPos { 1, 3 }, "s") }, "caret one|, slash" },
        { "an open slash menu, typing before its caret", "one\n\ntwo\n", caret_at({ 0, 3 }, [](Doc const&, DocView& o) { o.slash_menu = SlashMenu {}; }),
            { typed_at(DocPos { 0, 0 }, "s") }, "caret sone|, slash" },
        { "an open slash menu, typing at its caret", "one\n\ntwo\n", caret_at({ 0, 3 }, [](Doc const&, DocView& o) { o.slash_menu = SlashMenu {}; }),
            { typed_at(DocPos { 0, 3 }, "s") }, "caret one|s, closed" },
        { "a tag menu, typing before it in its block", "tag #ab\n", caret_at({ 0, 7 }, tag_menu({ { 0, 4 }, { 0, 7 } })),
            { typed_at(DocPos { 0, 0 }, "x") }, "caret xtag #ab|, tag '#ab'" },
        { "a tag menu, typing into its text", "tag #ab\n", caret_at({ 0, 7 }, tag_menu({ { 0, 4 }, { 0, 7 } })),
            { typed_at(DocPos { 0, 5 }, "x") }, "caret tag #xab|, closed" },
        { "find open in the other view", "one\n\ntwo\n", caret_at({ 0, 0 }, find_open("o")), { typed_at(DocPos { 1, 3 }, "o") },
            "caret |one, find 1 of 3" },
    };
    // The menu rows turn on where the typing falls. Before the menu's place it only shifts it, and
    // in another block it changes nothing, so the menu stays open; at a slash menu's caret or
    // inside a tag menu's text it closes the menu.
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        Doc doc = doc_of(row.text);
        // The pane the changes go through, and the other one.
        DocView acting;
        DocView other;
        row.other(doc, other);
        bool closed = false;
        for (Step const& step : row.steps) {
            // A copy, because the step changes the document's own list and follow_change needs the
            // blocks from before to compare. It is taken anew for each step, so the other view is
            // carried along one change at a time.
            std::vector<SharedBlock> const before = doc.model.blocks;
            step(doc, acting);
            // The call stands to the left of the || so that it runs on every step. The other way
            // round, it would be skipped once a menu had closed, and the view would stop
            // following.
            closed = follow_change(doc, before, other) || closed;
            // Checked after each step and not just at the end, so a place that leaves the note for
            // a moment is caught too.
            expect_in_the_note(doc, other);
        }
        EXPECT_EQ(describe(doc, other, closed), row.shown);
    }
}

// The pane whose note takes a text from its file (read again, merged by its save) stays
// on its text as the other panes do: its carets, its menus and pickers, its find and
// its folds move with the blocks that read the same, so nothing typed next is lost.
TEST(FollowChange, TheViewThatTakesTheFilesTextStaysOnItsText)
{
    // The blocks are "H" at 0, "body" at 1, "K" at 2 and the tag paragraph at 3. The outside text
    // changes the body and adds "more" after it, so "K" moves to 3 and the tag paragraph to 4, and
    // every place set at block 3 has to move with it.
    std::string const text = "# H\n\nbody\n\n# K\n\ntag #ab and [[pi\n";
    std::string const outside = "# H\n\nbody, edited\n\nmore\n\n# K\n\ntag #ab and [[pi\n";
    auto picker = [](DocSelection range) {
        return [range](Doc const&, DocView& view) {
            LinkPicker picker;
            picker.range = range;
            view.link_picker = picker;
        };
    };
    struct Road {
        char const* name;
        Step take;
    } const roads[] = {
        { "read again", [&](Doc& doc, DocView& view) { settle(doc, view, doc.set_text(disk(outside))); } },
        { "merged by its save", [&](Doc& doc, DocView& view) {
             // The save is acted out by hand: the note is marked as saving, and a result for its
             // current revision comes back with a text that differs from the note's own.
             std::uint64_t const revision = doc.revision;
             doc.saving = true;
             settle(doc, view, doc.apply_save_result(revision, SavedNote { stamp_of(outside, std::nullopt), std::nullopt, share(outside), share(text) }));
         } },
    };
    // One expected text serves both roads, since the view must end up the same whichever way the
    // file's text came in.
    struct Open {
        std::string name;
        std::function<void(Doc&, DocView&)> view;
        std::string shown;
    } const opens[] = {
        { "the caret", caret_at({ 3, 3 }), "caret tag| #ab and [[pi" },
        { "the tag menu", caret_at({ 3, 7 }, tag_menu({ { 3, 4 }, { 3, 7 } })), "caret tag #ab| and [[pi, tag '#ab'" },
        { "the link picker", caret_at({ 3, 16 }, picker({ { 3, 12 }, { 3, 16 } })), "caret tag #ab and [[pi|, picker '[[pi'" },
        { "the find", caret_at({ 3, 0 }, find_open("a")), "caret |tag #ab and [[pi, find 1 of 3" },
        { "a fold", caret_at({ 0, 1 }, fold({ 2 })), "caret H|, folded K" },
    };
    for (auto const& open : opens) {
        for (auto const& road : roads) {
            SCOPED_TRACE(open.name + ", " + road.name);
            Doc doc = doc_of(text);
            DocView view;
            open.view(doc, view);
            road.take(doc, view);
            // Without this check the test could pass with nothing taken in, because the old text
            // would give the same descriptions.
            ASSERT_EQ(markdown(doc), outside);
            // No follow_change is called here: the view that takes the text is moved by the
            // document itself, so there is no closed answer to pass on.
            EXPECT_EQ(describe(doc, view, false), open.shown);
        }
    }
}

// However the text changed, no place of the view is left outside the note: here from
// every place of a note to every shorter text the note could be reloaded as.
TEST(FollowChange, NoPlaceIsLeftOutsideTheNote)
{
    std::string const text = "# Tï\n\nbody é\n\n- a\n- b\n";
    for (std::string const& reloaded : { std::string("# T\n"), std::string("\n"), std::string("- a\n"), std::string("body é\n\nx\n") }) {
        Doc const original = doc_of(text);
        for (std::size_t b = 0; b < original.model.blocks.size(); ++b) {
            // Goes byte by byte up to and including the end, so it also starts from offsets inside
            // a two-byte letter, such as 2 in the heading's three bytes.
            for (std::size_t o = 0; o <= original.model.blocks[b]->text.size(); ++o) {
                // Each place gets a fresh note, as the reload below replaces the text; the
                // original serves only to bound the loops.
                Doc doc = doc_of(text);
                DocView acting;
                DocView other;
                // The place is tried both as the end of a selection from the note's start and as
                // an extra caret, so ranges and bare carets are both followed.
                other.selection = { { 0, 0 }, { b, o } };
                other.extra_selections = { DocSelection::at({ b, o }) };
                std::vector<SharedBlock> const before = doc.model.blocks;
                settle(doc, acting, doc.set_text(disk(reloaded)));
                (void)follow_change(doc, before, other);
                expect_in_the_note(doc, other);
            }
        }
    }
}
