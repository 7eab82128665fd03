/*
 * Checks the menus opened over the page: which typed characters trigger them, what they hold when
 * opened, and that opening one closes the others. The menus are optional members of DocView, so an
 * open menu is one that has a value, and page_focused tells whether the page has the keys. A local
 * helper decides between opening a menu and typing, then hands over to the Doc's open functions or
 * the driver's typing. The last test filters a tag menu on its own, without a note.
 */
#include "doc_driver.hpp"

#include "tags/tags.hpp"

#include <gtest/gtest.h>

#include <functional>

using namespace drive;

namespace {

// The editor's handling of one typed character: a trigger opens its menu and the
// character is not inserted.
void type_char(Doc& doc, DocView& view, std::string_view ch, Instant now = {})
{
    // With several carets, or in source mode, a trigger is an ordinary character.
    if (view.extra_selections.empty() && !doc.mode.is_source()) {
        if (ch == "[" && caret_after_bracket(doc, view)) {
            // The first bracket is already in the text and the second is never inserted. Deleting
            // comes before opening, so that the picker takes its range from the caret after the
            // deletion: in "see [" that is 4 and not 5.
            doc.delete_backward(view);
            (void)doc.open_link_picker(view, true);
            return;
        }
        if (ch == "@" && doc.caret_after_space_in_todo(view)) {
            (void)doc.open_due_menu(view, dates::Date { std::chrono::year(2026), std::chrono::December, std::chrono::day(17) });
            return;
        }
        if (ch == "#" && caret_after_space(doc, view)) {
            (void)doc.open_tag_menu(view);
            return;
        }
    }
    type(doc, view, ch, now);
}

// The page with the keys and every popup over it open at once.
void open_every_popup(DocView& view)
{
    // Sets the members directly, because the open functions close the other popups and could not
    // bring about this state.
    view.page_focused = true;
    view.style_menu_open = true;
    view.slash_menu = SlashMenu {};
    view.link_prompt = LinkPrompt {};
    view.link_picker = LinkPicker {};
    view.due_menu = DueMenu {};
    view.tag_menu = TagMenu {};
}

}

TEST(NoteMenus, TriggersOpenMenusOrType)
{
    struct Case {
        char const* name;
        std::string note;
        DocPos caret;
        std::string typed;
        std::string after;
        // The menu expected to be open: 't' for tags, 'd' for due, 'l' for the link picker, '-'
        // for none. When a menu opens, the trigger is missing from the expected text. "#" at the
        // start of a paragraph is typed, as it may begin a heading, while at the start of a bullet
        // it opens the tags.
        char menu;
    } const cases[] = {
        { "# after a space", "a b\n", { 0, 2 }, "#", "a b\n", 't' },
        { "# at a paragraph start", "ab\n", { 0, 0 }, "#", "#ab\n", '-' },
        { "# at a bullet start", "- ab\n", { 0, 0 }, "#", "- ab\n", 't' },
        { "# after a letter", "ab\n", { 0, 2 }, "#", "ab#\n", '-' },
        { "@ in a todo after a space", "- [ ] call me\n", { 0, 5 }, "@", "- [ ] call me\n", 'd' },
        { "@ in a paragraph", "call me\n", { 0, 5 }, "@", "call @me\n", '-' },
        { "[[ opens the picker", "see [\n", { 0, 5 }, "[", "see \n", 'l' },
        { "[[ in code", "```\n[\n```\n", { 0, 1 }, "[", "```\n[[\n```\n", '-' },
        { "[[ in a code span", "`a[b`\n", { 0, 2 }, "[", "`a[[b`\n", '-' },
        { "[[ after a code span ending in one: the caret is past its mark", "`a[`\n", { 0, 2 }, "[", "`a`\n", 'l' },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Doc doc = doc_of(c.note);
        DocView view;
        doc.set_selection(view, DocSelection::at(c.caret));
        type_char(doc, view, c.typed);
        EXPECT_EQ(markdown(doc), c.after);
        char const open = view.tag_menu ? 't' : view.due_menu ? 'd' : view.link_picker ? 'l' : '-';
        EXPECT_EQ(open, c.menu);
    }
}

TEST(NoteMenus, NoTriggerWithSeveralCarets)
{
    Doc doc = doc_of("a \n");
    DocView view;
    doc.set_selection(view, DocSelection::at({ 0, 2 }));
    // The main caret stands after a space, where "#" alone would open the menu, so the second
    // caret is what prevents it.
    view.extra_selections = { DocSelection::at({ 0, 0 }) };
    type_char(doc, view, "#");
    EXPECT_FALSE(view.tag_menu);
}

TEST(NoteMenus, BracketRemovalIsOneUndoStep)
{
    Doc doc = doc_of("see [\n");
    DocView view;
    doc.set_selection(view, DocSelection::at({ 0, 5 }));
    type_char(doc, view, "[");
    ASSERT_TRUE(view.link_picker);
    // Tells a picker opened by typing brackets from one opened by a command.
    EXPECT_TRUE(view.link_picker->typed);
    EXPECT_EQ(view.link_picker->range, DocSelection::at({ 0, 4 }));
    // Removing the bracket is an edit of its own, so a single undo brings it back.
    EXPECT_EQ(doc.undo_stack.size(), 1u);
    (void)doc.undo(view);
    EXPECT_EQ(markdown(doc), "see [\n");
}

TEST(NoteMenus, OpeningOneMenuClosesTheOthers)
{
    Doc doc = doc_of("- [ ] a \n");
    DocView view;
    doc.set_selection(view, DocSelection::at({ 0, 2 }));
    open_every_popup(view);
    auto const today = dates::Date { std::chrono::year(2026), std::chrono::March, std::chrono::day(4) };
    EXPECT_FALSE(doc.open_due_menu(view, today).is_none());
    ASSERT_TRUE(view.due_menu);
    EXPECT_EQ(view.due_menu->menu.today, today);
    EXPECT_TRUE(view.due_menu->menu.query.empty());
    EXPECT_FALSE(view.due_menu->menu.choices.empty());
    // The page must lose the keys along with the popups, or typing would reach the note and not
    // the menu.
    EXPECT_FALSE(view.slash_menu || view.link_prompt || view.page_focused || view.style_menu_open);

    (void)doc.open_tag_menu(view);
    EXPECT_FALSE(view.due_menu);
    ASSERT_TRUE(view.tag_menu);
    EXPECT_TRUE(view.tag_menu->rows.empty());
    // The menu remembers the selection it was opened at.
    EXPECT_EQ(view.tag_menu->range, view.selection);

    (void)doc.open_link_picker(view, false);
    EXPECT_FALSE(view.tag_menu);
    ASSERT_TRUE(view.link_picker);
    EXPECT_FALSE(view.link_picker->typed);
    EXPECT_TRUE(view.link_picker->list.rows.empty());
}

// Every road that takes the keys from the page closes whatever was open over it, so
// no menu stays open unseen and keeps the keys: each leaves only its own.
TEST(NoteMenus, WhatTakesTheKeysClosesEveryOtherMenu)
{
    auto const today = dates::Date { std::chrono::year(2026), std::chrono::March, std::chrono::day(4) };
    struct Case {
        char const* name;
        // Opens one thing, starting from a view in which the page has the keys and every popup is
        // open.
        std::function<void(Doc&, DocView&)> road;
        // The names of all that may be open afterwards, joined by spaces. Each road expects one
        // name, so a leftover shows up in the failure: "due tag" would mean the tag menu stayed
        // open beside the due menu.
        std::string open;
    } const cases[] = {
        { "the due menu", [&](Doc& d, DocView& v) { (void)d.open_due_menu(v, today); }, "due" },
        { "the tag menu", [](Doc& d, DocView& v) { (void)d.open_tag_menu(v); }, "tag" },
        { "the link picker", [](Doc& d, DocView& v) { (void)d.open_link_picker(v, false); }, "picker" },
        { "the slash menu",
            [](Doc& d, DocView& v) {
                // An open list menu takes the code itself.
                v.link_picker.reset();
                v.due_menu.reset();
                v.tag_menu.reset();
                (void)d.update(v, note::NoteMessage::run(note::MenuCode::OpenSlashMenu));
            },
            "slash" },
        { "the find bar",
            [](Doc& d, DocView& v) {
                note::NoteMessage m { note::NoteMessage::Tag::Find };
                m.find = { note::FindMessage::Kind::Open, {} };
                (void)d.update(v, std::move(m));
            },
            "find" },
        { "the board", [](Doc& d, DocView& v) { (void)d.set_board_view(v, true); }, "board" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Doc doc = doc_of("- [ ] a \n");
        DocView view;
        doc.set_selection(view, DocSelection::at({ 0, 2 }));
        open_every_popup(view);
        c.road(doc, view);
        std::string open;
        // Goes through the page's focus as well as the popups, since a road that leaves the page
        // focused would have two places taking keys. The find bar and the board keep their state
        // elsewhere and are read from there.
        for (auto [name, shown] : { std::pair { "page", view.page_focused }, { "style", view.style_menu_open }, { "slash", view.slash_menu.has_value() },
                 { "prompt", view.link_prompt.has_value() }, { "picker", view.link_picker.has_value() }, { "due", view.due_menu.has_value() },
                 { "tag", view.tag_menu.has_value() }, { "find", view.find.text.open }, { "board", doc.board != nullptr } }) {
            if (shown)
                open += open.empty() ? name : std::string(" ") + name;
        }
        EXPECT_EQ(open, c.open);
    }
}

TEST(NoteMenus, SourceModeOpensNothing)
{
    Doc doc = doc_of("a\n");
    DocView view;
    (void)doc.toggle_source(view);
    // Each open function refuses by itself in source mode and returns no task, so a caller need
    // not check the mode first.
    EXPECT_TRUE(doc.open_tag_menu(view).is_none());
    EXPECT_TRUE(doc.open_due_menu(view).is_none());
    EXPECT_TRUE(doc.open_link_picker(view, true).is_none());
    EXPECT_FALSE(view.tag_menu || view.due_menu || view.link_picker);
}

TEST(NoteMenus, DeleteBackwardAtTheStartChangesNothing)
{
    Doc doc = doc_of("text\n");
    DocView view;
    // A new view has its caret at the very start, where there is nothing to delete. That must
    // leave no empty undo entry and no new revision.
    doc.delete_backward(view);
    EXPECT_EQ(markdown(doc), "text\n");
    EXPECT_TRUE(doc.undo_stack.empty());
    EXPECT_EQ(doc.revision, 0u);
}

TEST(NoteMenus, TagFilterPutsPrefixMatchesFirst)
{
    TagMenu menu;
    // Rows refer to these names by index, so the order of this list decides the numbers below.
    menu.known = std::make_shared<std::vector<std::string> const>(std::vector<std::string> { "myproj", "project", "Proj", "other" });
    filter_tags(menu, " proj ");
    // The query is trimmed and compared regardless of case. "project" and "Proj" begin with it and
    // keep their order, 1 then 2; "myproj" merely contains it and comes last, though it is first
    // in the list.
    EXPECT_EQ(menu.rows, (std::vector<TagRow> { { TagRow::Kind::Known, 1 }, { TagRow::Kind::Known, 2 }, { TagRow::Kind::Known, 0 } }));
    // The query itself keeps its spaces, so the field shows what was typed.
    EXPECT_EQ(menu.query, " proj ");
    filter_tags(menu, "ideas");
    // Nothing known matches, so the one row offers to create the tag.
    EXPECT_EQ(menu.rows, (std::vector<TagRow> { { TagRow::Kind::New, 0 } }));
    filter_tags(menu, "2024");
    // Digits alone make no valid tag, so not even a new one is offered; "2024-q1" passes because
    // it has a letter.
    EXPECT_TRUE(menu.rows.empty());
    EXPECT_TRUE(tags::is_tag_body("2024-q1"));
    EXPECT_FALSE(tags::is_tag_body("a,b"));
}
