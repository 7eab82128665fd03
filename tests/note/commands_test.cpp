/*
 * Drives the slash menu with the messages and menu codes the note view handles, then checks the
 * view's state and the Markdown. A test opens a note, runs OpenSlashMenu, sends a query that
 * filters the rows, then moves the highlight, accepts or dismisses. The later tests set the menu
 * against the link prompt, link picker, tag menu and text-style menu, to see which one closes
 * another and where the focus goes.
 */
#include "note/commands.hpp"
#include "note/doc/slash_commands.hpp"

#include "pane_driver.hpp"

#include <gtest/gtest.h>

namespace {

using namespace pane;
namespace commands = note::commands;

std::vector<std::string_view> titles_for(std::string_view query)
{
    note::doc::SlashMenu menu;
    commands::filter_slash_commands(menu, query);
    std::vector<std::string_view> titles;
    // A row is an index into the full command table, not a command, so each title has to be looked
    // up there.
    for (std::size_t row : menu.rows)
        titles.push_back(note::doc::slash_commands()[row].title);
    return titles;
}

TEST(NoteSlashMenu, FilteringByTitleAndKeywords)
{
    EXPECT_EQ(titles_for("").size(), 19u);
    // A query of nothing but blanks filters like an empty one: all 19 commands stay, in table
    // order with "Title" at the front.
    EXPECT_EQ(titles_for("  \t").size(), 19u);
    EXPECT_EQ(titles_for("  ").front(), "Title");
    EXPECT_EQ(titles_for("h1"), std::vector<std::string_view> { "Title" });
    auto code = titles_for("code");
    // Sorted so that the check covers which commands match and not the order they are listed in.
    std::sort(code.begin(), code.end());
    EXPECT_EQ(code, (std::vector<std::string_view> { "Code Block", "Inline Code" }));
    EXPECT_EQ(titles_for("```"), std::vector<std::string_view> { "Code Block" });
    EXPECT_EQ(titles_for("BOLD").front(), "Bold");
    EXPECT_TRUE(titles_for("zzzz").empty());
}

TEST(NoteSlashMenu, KeysMoveTheHighlightAndEnterRunsTheRow)
{
    auto [doc, view] = open("plain\n");
    run(doc, view, note::MenuCode::OpenSlashMenu);
    ASSERT_TRUE(view.slash_menu);
    EXPECT_FALSE(view.page_focused);
    // On the first row Previous stays at 0 and does not wrap to the last.
    run(doc, view, note::MenuCode::Previous);
    EXPECT_EQ(view.slash_menu->highlighted, 0u);
    NoteMessage query { Tag::SlashQueryChanged };
    query.text = "head";
    send(doc, view, query);
    ASSERT_GE(view.slash_menu->rows.size(), 2u);
    // Takes two steps more than there are rows, so the highlight has to stop at the last row and
    // not run past the list.
    for (std::size_t i = 0; i < view.slash_menu->rows.size() + 2; ++i)
        run(doc, view, note::MenuCode::Next);
    EXPECT_EQ(view.slash_menu->highlighted, view.slash_menu->rows.size() - 1);
    // Back to the first row, "Heading", and run it.
    for (std::size_t i = 0; i < view.slash_menu->rows.size(); ++i)
        run(doc, view, note::MenuCode::Previous);
    EXPECT_EQ(note::doc::slash_commands()[view.slash_menu->rows[0]].title, "Heading");
    run(doc, view, note::MenuCode::Accept);
    EXPECT_FALSE(view.slash_menu);
    EXPECT_TRUE(view.page_focused);
    EXPECT_EQ(markdown(doc), "## plain\n");
}

TEST(NoteSlashMenu, EnterOnNoRowsKeepsTheMenuOpen)
{
    auto [doc, view] = open("plain\n");
    run(doc, view, note::MenuCode::OpenSlashMenu);
    NoteMessage query { Tag::SlashQueryChanged };
    query.text = "zzzz";
    send(doc, view, query);
    // With no row to run, Accept leaves both the menu and the text alone; it takes Dismiss to
    // close the menu and give the page its focus back.
    run(doc, view, note::MenuCode::Accept);
    EXPECT_TRUE(view.slash_menu);
    EXPECT_EQ(markdown(doc), "plain\n");
    run(doc, view, note::MenuCode::Dismiss);
    EXPECT_FALSE(view.slash_menu);
    EXPECT_TRUE(view.page_focused);
}

TEST(NoteSlashMenu, RowsThatOpenAnInputKeepTheFocusThere)
{
    // What should be open after the row has run. The page gets the focus back only when the
    // command opened no input of its own, as with "Bold".
    struct Case {
        char const* title;
        bool prompt;
        bool picker;
        bool page_focused;
    } const cases[] = {
        { "Link", true, false, false },
        { "Link to Note", false, true, false },
        { "Bold", false, false, true },
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.title);
        auto [doc, view] = open("plain\n");
        run(doc, view, note::MenuCode::OpenSlashMenu);
        NoteMessage query { Tag::SlashQueryChanged };
        query.text = c.title;
        send(doc, view, query);
        // Accept runs the highlighted row, here still the first, so the wanted command must be the
        // best match for its own title; otherwise the checks below would be about another command.
        ASSERT_EQ(note::doc::slash_commands()[view.slash_menu->rows[0]].title, c.title);
        run(doc, view, note::MenuCode::Accept);
        EXPECT_EQ(view.link_prompt.has_value(), c.prompt);
        EXPECT_EQ(view.link_picker.has_value(), c.picker);
        EXPECT_EQ(view.page_focused, c.page_focused);
    }
}

TEST(NoteSlashMenu, OpeningClosesTheLinkPromptAndAFormatCodeWaitsForTheTagMenu)
{
    auto [doc, view] = open("plain\n", { 0, 5 });
    run(doc, view, note::doc::FormatCode::Link);
    ASSERT_TRUE(view.link_prompt);
    run(doc, view, note::MenuCode::OpenSlashMenu);
    EXPECT_FALSE(view.link_prompt);
    EXPECT_TRUE(view.slash_menu);

    auto [tagged, tagged_view] = open("plain\n", { 0, 5 });
    type(tagged, tagged_view, " ");
    type(tagged, tagged_view, "#");
    ASSERT_TRUE(tagged_view.tag_menu);
    run(tagged, tagged_view, note::doc::FormatCode::Bold);
    EXPECT_TRUE(tagged_view.tag_menu);
    // The "#" is not in the block while the tag menu is open, and Bold has neither closed the menu
    // nor changed the text.
    EXPECT_EQ(tagged.model.blocks[0]->text, "plain ");
}

// The toolbar opens one pop-up at a time: the text-style menu and the others take
// each other's place, and a menu that was typed into gives its text back.
TEST(NoteSlashMenu, TheTextStyleMenuAndTheOtherMenusNeverStack)
{
    auto [doc, view] = open("plain\n", { 0, 5 });
    run(doc, view, note::MenuCode::OpenSlashMenu);
    send(doc, view, NoteMessage { .tag = NoteMessage::Tag::StyleMenuToggled, .style_menu_open = true });
    EXPECT_TRUE(view.style_menu_open);
    EXPECT_FALSE(view.slash_menu);
    run(doc, view, note::MenuCode::OpenSlashMenu);
    EXPECT_FALSE(view.style_menu_open);
    EXPECT_TRUE(view.slash_menu);

    run(doc, view, note::doc::FormatCode::Link);
    ASSERT_TRUE(view.link_prompt);
    send(doc, view, NoteMessage { .tag = NoteMessage::Tag::StyleMenuToggled, .style_menu_open = true });
    EXPECT_FALSE(view.link_prompt);

    // Two brackets open the link picker. When the style menu takes its place, the typed "[[" ends
    // up in the block, so "plain" becomes "plain[[" and no typing is lost.
    type(doc, view, "[");
    type(doc, view, "[");
    ASSERT_TRUE(view.link_picker);
    send(doc, view, NoteMessage { .tag = NoteMessage::Tag::StyleMenuToggled, .style_menu_open = true });
    EXPECT_FALSE(view.link_picker);
    EXPECT_TRUE(view.style_menu_open);
    EXPECT_EQ(doc.model.blocks[0]->text, "plain[[");
}

}
