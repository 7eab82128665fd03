/*
 * Checks how note::view::from_page turns what the page widget reports into the NoteMessage that a
 * note's update takes. The first test sends messages filled by one shared helper through it and
 * compares the resulting tag and, for kinds that carry data, the field where that data should
 * land. The second wraps page edits in a PageMessage and compares the edit action that comes out.
 * No document, view or window is built, so a failure here points at the translation itself.
 */
#include "note/view/page_message.hpp"

#include <gtest/gtest.h>

namespace {

using note::NoteMessage;
using note::edit::EditAction;
using note::page::PageEdit;
using note::page::PageMessage;
using Tag = NoteMessage::Tag;

// Fills the same payload whatever the kind, with values that differ from one another, so a dropped
// or swapped field shows: if anchor { 1, 2 } and caret { 3, 4 } changed places, the selection and
// range checks would fail.
PageMessage of_kind(PageMessage::Kind kind)
{
    PageMessage m;
    m.kind = kind;
    m.anchor = { 1, 2 };
    m.caret = { 3, 4 };
    m.block = 7;
    m.text = "target";
    m.offset = 12.5f;
    m.focused = true;
    return m;
}

TEST(NoteViewFromPage, EveryPageMessageKeepsItsPayload)
{
    NoteMessage const select = note::view::from_page(of_kind(PageMessage::Kind::Select));
    EXPECT_EQ(select.tag, Tag::Select);
    EXPECT_EQ(select.selection, (note::doc::DocSelection { { 1, 2 }, { 3, 4 } }));
    EXPECT_EQ(note::view::from_page(of_kind(PageMessage::Kind::SelectAndReveal)).tag, Tag::SelectAndReveal);

    // The helper leaves extras unset, so this case adds one range, from { 5, 0 } to { 5, 1 };
    // without it, losing the extras would go unnoticed.
    PageMessage extras = of_kind(PageMessage::Kind::SelectWithExtras);
    extras.extras = { { { 5, 0 }, { 5, 1 } } };
    NoteMessage const with_extras = note::view::from_page(extras);
    EXPECT_EQ(with_extras.tag, Tag::SelectWithExtras);
    EXPECT_EQ(with_extras.extras, extras.extras);

    // The page's SelectRange adds or removes the caret at its anchor.
    NoteMessage const range = note::view::from_page(of_kind(PageMessage::Kind::SelectRange));
    EXPECT_EQ(range.tag, Tag::SelectRange);
    EXPECT_EQ(range.from, (note::doc::DocPos { 1, 2 }));
    EXPECT_EQ(range.to, (note::doc::DocPos { 3, 4 }));

    EXPECT_EQ(note::view::from_page(of_kind(PageMessage::Kind::ClearExtraSelections)).tag, Tag::ClearExtraSelections);
    NoteMessage const focus = note::view::from_page(of_kind(PageMessage::Kind::FocusChanged));
    EXPECT_EQ(focus.tag, Tag::FocusChanged);
    EXPECT_TRUE(focus.focused);
    // The block number travels under another name: block 7 of the page message must arrive as
    // index 7.
    for (auto [kind, tag] : { std::pair { PageMessage::Kind::ToggleTodo, Tag::ToggleTodo }, std::pair { PageMessage::Kind::ToggleFold, Tag::ToggleFold } }) {
        NoteMessage const m = note::view::from_page(of_kind(kind));
        EXPECT_EQ(m.tag, tag);
        EXPECT_EQ(m.index, 7u);
    }
    for (auto [kind, tag] : { std::pair { PageMessage::Kind::OpenLink, Tag::OpenLink }, std::pair { PageMessage::Kind::TagClicked, Tag::TagClicked } }) {
        NoteMessage const m = note::view::from_page(of_kind(kind));
        EXPECT_EQ(m.tag, tag);
        EXPECT_EQ(m.text, "target");
    }
    // 12.5 has an exact float value, so plain equality is enough here.
    NoteMessage const scroll = note::view::from_page(of_kind(PageMessage::Kind::ScrollTo));
    EXPECT_EQ(scroll.tag, Tag::ScrollTo);
    EXPECT_EQ(scroll.offset, 12.5f);
}

TEST(NoteViewFromPage, EditsBecomeTheirActions)
{
    using K = PageEdit::Kind;
    using A = EditAction::Kind;
    using note::edit::DeleteUnit;
    struct Case {
        PageEdit edit;
        EditAction action;
    };
    // The page and the edit code each have their own DeleteUnit. The short name means the edit
    // one, so the page's is written in full, and the Backspace rows check that Grapheme and Word
    // each map to their counterpart.
    Case const cases[] = {
        { { K::Insert, "x", {} }, EditAction::insert("x") },
        { { K::Enter, {}, {} }, EditAction::of(A::Enter) },
        { { K::LineBreak, {}, {} }, EditAction::of(A::LineBreak) },
        { { K::Indent, {}, {} }, EditAction::of(A::Indent) },
        { { K::Outdent, {}, {} }, EditAction::of(A::Outdent) },
        { { K::Backspace, {}, note::page::DeleteUnit::Grapheme }, EditAction::backspace(DeleteUnit::Grapheme) },
        { { K::Backspace, {}, note::page::DeleteUnit::Word }, EditAction::backspace(DeleteUnit::Word) },
        { { K::Delete, {}, note::page::DeleteUnit::Word }, EditAction::delete_forward(DeleteUnit::Word) },
        { { K::SelectAll, {}, {} }, EditAction::of(A::SelectAll) },
        { { K::DeleteSelection, {}, {} }, EditAction::of(A::DeleteSelection) },
        { { K::Paste, "a\nb", {} }, EditAction::paste("a\nb") },
        { { K::AppendParagraph, {}, {} }, EditAction::of(A::AppendParagraph) },
    };
    for (Case const& c : cases) {
        // The trace shows the kind as a number, so both Backspace rows carry the same one.
        SCOPED_TRACE(static_cast<int>(c.edit.kind));
        NoteMessage const m = note::view::from_page(PageMessage::of_edit(c.edit));
        EXPECT_EQ(m.tag, Tag::Edit);
        EXPECT_EQ(m.edit, c.action);
    }
}

}
