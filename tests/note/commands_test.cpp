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
    for (std::size_t row : menu.rows)
        titles.push_back(note::doc::slash_commands()[row].title);
    return titles;
}

TEST(NoteSlashMenu, FilteringByTitleAndKeywords)
{
    EXPECT_EQ(titles_for("").size(), 19u);
    EXPECT_EQ(titles_for("  \t").size(), 19u);
    EXPECT_EQ(titles_for("  ").front(), "Title");
    EXPECT_EQ(titles_for("h1"), std::vector<std::string_view> { "Title" });
    auto code = titles_for("code");
    std::sort(code.begin(), code.end());
    EXPECT_EQ(code, (std::vector<std::string_view> { "Code Block", "Inline Code" }));
    EXPECT_EQ(titles_for("```"), std::vector<std::string_view> { "Code Block" });
    EXPECT_EQ(titles_for("BOLD").front(), "Bold");
    EXPECT_TRUE(titles_for("zzzz").empty());
}

TEST(NoteSlashMenu, KeysMoveTheHighlightAndEnterRunsTheRow)
{
    auto doc = open("plain\n");
    run(doc, note::MenuCode::OpenSlashMenu);
    ASSERT_TRUE(doc.view.slash_menu);
    EXPECT_FALSE(doc.view.page_focused);
    run(doc, note::MenuCode::Previous);
    EXPECT_EQ(doc.view.slash_menu->highlighted, 0u);
    NoteMessage query { Tag::SlashQueryChanged };
    query.text = "head";
    send(doc, query);
    ASSERT_GE(doc.view.slash_menu->rows.size(), 2u);
    for (std::size_t i = 0; i < doc.view.slash_menu->rows.size() + 2; ++i)
        run(doc, note::MenuCode::Next);
    EXPECT_EQ(doc.view.slash_menu->highlighted, doc.view.slash_menu->rows.size() - 1);
    // Back to the first row, "Heading", and run it.
    for (std::size_t i = 0; i < doc.view.slash_menu->rows.size(); ++i)
        run(doc, note::MenuCode::Previous);
    EXPECT_EQ(note::doc::slash_commands()[doc.view.slash_menu->rows[0]].title, "Heading");
    run(doc, note::MenuCode::Accept);
    EXPECT_FALSE(doc.view.slash_menu);
    EXPECT_TRUE(doc.view.page_focused);
    EXPECT_EQ(markdown(doc), "## plain\n");
}

TEST(NoteSlashMenu, EnterOnNoRowsKeepsTheMenuOpen)
{
    auto doc = open("plain\n");
    run(doc, note::MenuCode::OpenSlashMenu);
    NoteMessage query { Tag::SlashQueryChanged };
    query.text = "zzzz";
    send(doc, query);
    run(doc, note::MenuCode::Accept);
    EXPECT_TRUE(doc.view.slash_menu);
    EXPECT_EQ(markdown(doc), "plain\n");
    run(doc, note::MenuCode::Dismiss);
    EXPECT_FALSE(doc.view.slash_menu);
    EXPECT_TRUE(doc.view.page_focused);
}

TEST(NoteSlashMenu, RowsThatOpenAnInputKeepTheFocusThere)
{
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
        auto doc = open("plain\n");
        run(doc, note::MenuCode::OpenSlashMenu);
        NoteMessage query { Tag::SlashQueryChanged };
        query.text = c.title;
        send(doc, query);
        ASSERT_EQ(note::doc::slash_commands()[doc.view.slash_menu->rows[0]].title, c.title);
        run(doc, note::MenuCode::Accept);
        EXPECT_EQ(doc.view.link_prompt.has_value(), c.prompt);
        EXPECT_EQ(doc.view.link_picker.has_value(), c.picker);
        EXPECT_EQ(doc.view.page_focused, c.page_focused);
    }
}

TEST(NoteSlashMenu, OpeningClosesTheLinkPromptAndAFormatCodeWaitsForTheTagMenu)
{
    auto doc = open("plain\n", { 0, 5 });
    run(doc, note::doc::FormatCode::Link);
    ASSERT_TRUE(doc.view.link_prompt);
    run(doc, note::MenuCode::OpenSlashMenu);
    EXPECT_FALSE(doc.view.link_prompt);
    EXPECT_TRUE(doc.view.slash_menu);

    auto tagged = open("plain\n", { 0, 5 });
    type(tagged, " ");
    type(tagged, "#");
    ASSERT_TRUE(tagged.view.tag_menu);
    run(tagged, note::doc::FormatCode::Bold);
    EXPECT_TRUE(tagged.view.tag_menu);
    EXPECT_EQ(tagged.model.blocks[0]->text, "plain ");
}

// The toolbar opens one pop-up at a time: the text-style menu and the others take
// each other's place, and a menu that was typed into gives its text back.
TEST(NoteSlashMenu, TheTextStyleMenuAndTheOtherMenusNeverStack)
{
    auto doc = open("plain\n", { 0, 5 });
    run(doc, note::MenuCode::OpenSlashMenu);
    send(doc, NoteMessage::with_flag(NoteMessage::Tag::StyleMenuToggled, true));
    EXPECT_TRUE(doc.view.style_menu_open);
    EXPECT_FALSE(doc.view.slash_menu);
    run(doc, note::MenuCode::OpenSlashMenu);
    EXPECT_FALSE(doc.view.style_menu_open);
    EXPECT_TRUE(doc.view.slash_menu);

    run(doc, note::doc::FormatCode::Link);
    ASSERT_TRUE(doc.view.link_prompt);
    send(doc, NoteMessage::with_flag(NoteMessage::Tag::StyleMenuToggled, true));
    EXPECT_FALSE(doc.view.link_prompt);

    type(doc, "[");
    type(doc, "[");
    ASSERT_TRUE(doc.view.link_picker);
    send(doc, NoteMessage::with_flag(NoteMessage::Tag::StyleMenuToggled, true));
    EXPECT_FALSE(doc.view.link_picker);
    EXPECT_TRUE(doc.view.style_menu_open);
    EXPECT_EQ(doc.model.blocks[0]->text, "plain[[");
}

}
