#include "note/commands.hpp"

#include "pane_driver.hpp"

#include <gtest/gtest.h>

namespace {

using namespace pane;
using note::TagMenuMessage;

void tag_menu(note::doc::Doc& doc, note::doc::DocView& view, TagMenuMessage m)
{
    NoteMessage n { Tag::TagMenu };
    n.tag_menu = std::move(m);
    send(doc, view, std::move(n));
}

// The note's text with a space typed at its end, then "#".
test::ShownNote opened(std::string text, std::vector<std::string> known = {})
{
    std::uint64_t const end = text.size();
    test::ShownNote shown = open(text + "\n", { 0, end });
    auto& [doc, view] = shown;
    type(doc, view, " ");
    type(doc, view, "#");
    EXPECT_TRUE(view.tag_menu);
    view.tag_menu->known = std::make_shared<std::vector<std::string> const>(std::move(known));
    note::doc::filter_tags(*view.tag_menu, view.tag_menu->query);
    return shown;
}

TEST(NoteTagMenu, QueriesTakeOrWriteBack)
{
    struct Case {
        char const* name;
        std::vector<std::string> typed;
        std::string after;
        bool open;
    } const cases[] = {
        // A typed space takes the tag at once, in the known spelling.
        { "space takes a known tag", { "pro", "Project " }, "Note #project ", false },
        { "space takes a new tag", { "ideas " }, "Note #ideas ", false },
        // A character no tag holds writes the typing back and closes the menu.
        { "comma writes back", { "proj", "proj," }, "Note #proj,", false },
        { "digits alone stay open", { "2024" }, "Note ", true },
        // A combining mark pasted after a letter is part of the tag; the known tag of
        // the same key is taken in its own spelling.
        { "a pasted mark stays in the tag", { "ca", "cafe\u0301" }, "Note ", true },
        { "space takes a known tag written composed", { "cafe\u0301 " }, "Note #caf\u00E9 ", false },
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        auto [doc, view] = opened("Note", { "project", "subproject", "caf\u00E9" });
        for (std::string const& q : c.typed)
            tag_menu(doc, view, { TagMenuMessage::Kind::Query, q });
        EXPECT_EQ(doc.model.blocks[0]->text, c.after);
        EXPECT_EQ(view.tag_menu.has_value(), c.open);
    }
}

TEST(NoteTagMenu, RowsAndTheirChoice)
{
    auto [doc, view] = opened("Note", { "subproject", "project", "home" });
    tag_menu(doc, view, { TagMenuMessage::Kind::Query, "proj" });
    ASSERT_EQ(view.tag_menu->rows.size(), 3u);
    EXPECT_EQ(view.tag_menu->rows[0], (note::doc::TagRow { note::doc::TagRow::Kind::Known, 1 }));
    run(doc, view, note::MenuCode::Next);
    run(doc, view, note::MenuCode::Next);
    EXPECT_EQ(view.tag_menu->highlighted, 2u);
    run(doc, view, note::MenuCode::Previous);
    run(doc, view, note::MenuCode::Accept);
    EXPECT_FALSE(view.tag_menu);
    // The space the user would type next follows the tag, so the next word stays apart.
    EXPECT_EQ(doc.model.blocks[0]->text, "Note #subproject ");
    EXPECT_TRUE(view.page_focused);
    type(doc, view, "soon");
    EXPECT_EQ(doc.model.blocks[0]->text, "Note #subproject soon");
}

TEST(NoteTagMenu, NewTagAndEscapeWritesBack)
{
    auto [doc, view] = open("Note and more\n", { 0, 5 });
    type(doc, view, "#");
    tag_menu(doc, view, { TagMenuMessage::Kind::Query, "ideas" });
    ASSERT_EQ(view.tag_menu->rows.size(), 1u);
    tag_menu(doc, view, { TagMenuMessage::Kind::Choose, {}, 0 });
    EXPECT_EQ(doc.model.blocks[0]->text, "Note #ideas and more");

    auto [dismissed, dismissed_view] = opened("Note");
    tag_menu(dismissed, dismissed_view, { TagMenuMessage::Kind::Query, "half" });
    run(dismissed, dismissed_view, note::MenuCode::Dismiss);
    EXPECT_FALSE(dismissed_view.tag_menu);
    EXPECT_EQ(dismissed.model.blocks[0]->text, "Note #half");
}

}
