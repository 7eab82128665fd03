/*
 * Drives the note's link picker with messages and checks what the note holds afterwards. A test
 * opens a note, raises the picker by typing "[[" or running LinkToNote, puts candidates straight
 * into its list, then sends Query, Submit or Choose messages and reads the text, the links or the
 * Markdown. The picker's state is in view.link_picker, which tests false once it has closed, so
 * candidates can only be given while it is open.
 */
#include "note/commands.hpp"

#include "pane_driver.hpp"
#include "unicode/case.hpp"

#include <gtest/gtest.h>

namespace {

using namespace pane;
using note::PickerMessage;

// The picker must be open, since link_picker is dereferenced unchecked. Ranking again with the
// query already held brings the rows in line with the new entries without a Query message.
void give_candidates(note::doc::Doc& doc, note::doc::DocView& view, std::vector<std::string> titles)
{
    auto entries = std::make_shared<std::vector<fuzzy::FilterEntry>>();
    for (auto& t : titles)
        entries->push_back({ t, unicode::to_lower(t) });
    // The list shares ownership of the vector, so the entries outlive this call.
    view.link_picker->list.entries = entries;
    fuzzy::rank_matches(view.link_picker->list, view.link_picker->list.query);
}

void picker(note::doc::Doc& doc, note::doc::DocView& view, PickerMessage m)
{
    NoteMessage n { Tag::Picker };
    n.picker = std::move(m);
    send(doc, view, std::move(n));
}

TEST(NotePicker, TypedBracketsComeBackOnEscape)
{
    auto [doc, view] = open("see\n", { 0, 3 });
    type(doc, view, " ");
    type(doc, view, "[");
    type(doc, view, "[");
    ASSERT_TRUE(view.link_picker);
    // While the picker is open the two brackets are out of the text; only the typed space was
    // added. Dismissing has to put them back.
    EXPECT_EQ(doc.model.blocks[0]->text, "see ");
    run(doc, view, note::MenuCode::Dismiss);
    EXPECT_FALSE(view.link_picker);
    EXPECT_EQ(doc.model.blocks[0]->text, "see [[");
    EXPECT_TRUE(view.page_focused);
}

// The picker's field as the user types into it, one key at a time.
void type_query(note::doc::Doc& doc, note::doc::DocView& view, std::string_view keys)
{
    std::string query;
    for (char c : keys) {
        // A key can close the picker, as the second "]" does after a name; the keys after it are
        // dropped instead of being sent to a closed picker.
        if (!view.link_picker)
            return;
        query += c;
        // The message carries the whole field so far, not the last key: "Sho" is sent as "S", "Sh"
        // and "Sho".
        picker(doc, view, { PickerMessage::Kind::Query, query });
    }
}

TEST(NotePicker, WhatWasTypedIntoTheFieldStaysInTheNote)
{
    struct Case {
        char const* name;
        char const* typed;
        bool escape;
        // Typed on the page after the picker closed.
        char const* then;
        char const* text;
        // The target is stored with its opening brackets, so "[[Plan" is a wiki link to Plan while
        // the block's text shows the bare name.
        char const* link; // the link target the text carries, if any
    };
    Case const cases[] = {
        { "escape writes back the brackets and the query", "Sho", true, "", "See [[Sho", nullptr },
        { "the closing brackets link a new note of the typed name", "Note 005]]", false, "", "See Note 005", "[[Note 005" },
        { "the closing brackets link the note of that name, in its spelling", "plan]]", false, "", "See Plan", "[[Plan" },
        { "brackets alone are a query", "]]", true, "", "See [[]]", nullptr },
        { "closing brackets typed on the page after escape link the name", "Brand New", true, "]]", "See Brand New", "[[Brand New" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto [doc, view] = open("See\n", { 0, 3 });
        type(doc, view, " ");
        type(doc, view, "[");
        type(doc, view, "[");
        // "Planner" stands before "Plan", so taking the first title that begins with "plan" would
        // link the wrong note.
        give_candidates(doc, view, { "Planner", "Plan" });
        type_query(doc, view, c.typed);
        if (c.escape)
            run(doc, view, note::MenuCode::Dismiss);
        for (char const* key = c.then; *key; ++key)
            type(doc, view, std::string(1, *key));
        EXPECT_FALSE(view.link_picker);
        auto const& block = *doc.model.blocks[0];
        EXPECT_EQ(block.text, c.text);
        // A link closed by typed brackets gets no space after it, so it is the last span of the
        // block.
        auto const& last = block.spans.back();
        // A missing link becomes "none" on both sides, which keeps a null pointer out of the
        // comparison.
        EXPECT_EQ(last.style.link ? std::string(*last.style.link) : std::string("none"), c.link ? c.link : "none");
        EXPECT_TRUE(view.page_focused);
    }
}

TEST(NotePicker, ChoosingACandidateWritesALinkedName)
{
    auto [doc, view] = open("see\n", { 0, 3 });
    type(doc, view, " ");
    type(doc, view, "[");
    type(doc, view, "[");
    give_candidates(doc, view, { "Groceries", "Plan" });
    picker(doc, view, { PickerMessage::Kind::Query, "pl" });
    // "pl" matches Plan but is no note's full name, so the second row is the one offering a new
    // note. Submit takes the first row, Plan.
    ASSERT_EQ(view.link_picker->list.rows.size(), 2u);
    // Counted after the brackets and the query, so the check below measures the choice alone: link
    // and following space together are one undo step.
    std::size_t const steps = doc.undo_stack.size();
    picker(doc, view, { PickerMessage::Kind::Submit });
    EXPECT_FALSE(view.link_picker);
    EXPECT_EQ(markdown(doc), "see [[Plan]] \n");
    EXPECT_TRUE(view.page_focused);
    EXPECT_EQ(doc.undo_stack.size(), steps + 1);
}

// A link picked at the caret is followed by the space the next word needs, however
// it was picked; one typed closed, or laid over a selection, is left as it is.
TEST(NotePicker, APickedLinkIsFollowedByASpace)
{
    enum class Pick { Enter, Click, NewNote, TypedClose, Selection };
    struct Case {
        char const* name;
        char const* note;
        note::doc::DocPos caret;
        Pick pick;
        char const* then_typed;
        char const* written;
    };
    // The caret tells the cases apart. In "See more." offset 4 is right before "more", so a space
    // is added; in "See  more." it lies between two spaces, and the second one already serves.
    Case const cases[] = {
        { "Enter at the end of the text", "See\n", { 0, 3 }, Pick::Enter, "for more.", "See [[todo]] for more.\n" },
        { "a click before a word", "See more.\n", { 0, 4 }, Pick::Click, "", "See [[todo]] more.\n" },
        { "before a space no second one", "See  more.\n", { 0, 4 }, Pick::Enter, "", "See [[todo]] more.\n" },
        { "the new note row", "See\n", { 0, 3 }, Pick::NewNote, "now", "See [[Zed]] now\n" },
        { "closed by typed brackets", "See\n", { 0, 3 }, Pick::TypedClose, "s", "See [[todo]]s\n" },
        { "over a selection", "See more.\n", { 0, 4 }, Pick::Selection, "", "See [[todo|more]].\n" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto [doc, view] = open(c.note, c.caret);
        if (c.pick == Pick::Selection) {
            // Four characters from offset 4 cover "more" in "See more.", which becomes the link's
            // label.
            doc.set_selection(view, { c.caret, { c.caret.block, c.caret.offset + 4 } });
            run(doc, view, note::doc::FormatCode::LinkToNote);
        } else {
            // At the end of the text the user types the space before the brackets.
            if (c.caret.offset == 3)
                type(doc, view, " ");
            type(doc, view, "[");
            type(doc, view, "[");
        }
        ASSERT_TRUE(view.link_picker);
        give_candidates(doc, view, { "todo", "Plan" });
        switch (c.pick) {
        case Pick::Enter:
            // Only part of the name, so Submit has to take the matching candidate and not make a
            // note called "tod".
            type_query(doc, view, "tod");
            picker(doc, view, { PickerMessage::Kind::Submit });
            break;
        case Pick::Click:
        case Pick::Selection:
            picker(doc, view, { PickerMessage::Kind::Choose, {}, 0 });
            break;
        case Pick::NewNote:
            // No candidate matches "Zed", which leaves Submit the new note row.
            type_query(doc, view, "Zed");
            picker(doc, view, { PickerMessage::Kind::Submit });
            break;
        case Pick::TypedClose:
            // The brackets close the picker from within the field, without a Submit. No space
            // follows, so the "s" typed next touches the link.
            type_query(doc, view, "todo]]");
            break;
        }
        EXPECT_FALSE(view.link_picker);
        for (char const ch : std::string_view(c.then_typed))
            type(doc, view, std::string(1, ch));
        EXPECT_EQ(markdown(doc), c.written);
    }
}

TEST(NotePicker, ASelectionBecomesTheLinkText)
{
    auto [doc, view] = open("my grocery list\n");
    // The end offset is exclusive: 3 to 10 covers "grocery".
    doc.set_selection(view, { { 0, 3 }, { 0, 10 } });
    run(doc, view, note::doc::FormatCode::LinkToNote);
    ASSERT_TRUE(view.link_picker);
    give_candidates(doc, view, { "Groceries" });
    picker(doc, view, { PickerMessage::Kind::Choose, {}, 0 });
    // The visible text stays as it was; the chosen note's name appears only as the target in the
    // Markdown.
    EXPECT_EQ(doc.model.blocks[0]->text, "my grocery list");
    EXPECT_EQ(markdown(doc), "my [[Groceries|grocery]] list\n");
}

TEST(NotePicker, NewNoteRowOnlyWithoutAnExactMatch)
{
    auto [doc, view] = open("x\n", { 0, 1 });
    run(doc, view, note::doc::FormatCode::LinkToNote);
    give_candidates(doc, view, { "Plan" });
    picker(doc, view, { PickerMessage::Kind::Query, "PLAN" });
    // Case is ignored in deciding on an exact match: "PLAN" finds Plan, and no row for a new note
    // is added.
    EXPECT_EQ(view.link_picker->list.rows.size(), 1u);
    picker(doc, view, { PickerMessage::Kind::Query, "  Ideas  " });
    // Nothing matches, so the one row is the new note's. The spaces around the query are not part
    // of its name, as the Markdown below shows.
    ASSERT_EQ(view.link_picker->list.rows.size(), 1u);
    // Row 5 is past the only row: the message must change nothing and leave the picker open.
    picker(doc, view, { PickerMessage::Kind::Choose, {}, 5 });
    EXPECT_TRUE(view.link_picker);
    picker(doc, view, { PickerMessage::Kind::Submit });
    EXPECT_EQ(markdown(doc), "x[[Ideas]] \n");
}

}
