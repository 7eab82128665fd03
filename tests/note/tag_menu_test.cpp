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
    // Taken by Enter or a click at the text's end the tag ends it, with no blank the
    // user did not type; before a word it is kept apart from it.
    struct Taken {
        char const* name;
        std::string note;
        std::uint64_t caret;
        std::vector<TagMenuMessage> messages;
        std::string after;
    } const taken[] = {
        { "Enter at the end", "Note\n", 4, { { TagMenuMessage::Kind::Query, "ide" }, { TagMenuMessage::Kind::Submit } }, "Note #ideas" },
        { "a click at the end", "Note\n", 4, { { TagMenuMessage::Kind::Query, "ide" }, { TagMenuMessage::Kind::Choose, {}, 0 } }, "Note #ideas" },
        { "a typed space at the end", "Note\n", 4, { { TagMenuMessage::Kind::Query, "ideas " } }, "Note #ideas " },
        { "Enter before a word", "Note more\n", 4, { { TagMenuMessage::Kind::Query, "ide" }, { TagMenuMessage::Kind::Submit } }, "Note #ideas more" },
        { "Enter before a space", "Note more\n", 5, { { TagMenuMessage::Kind::Query, "ide" }, { TagMenuMessage::Kind::Submit } }, "Note #ideas more" },
    };
    for (Taken const& t : taken) {
        SCOPED_TRACE(t.name);
        test::ShownNote shown = open(t.note, { 0, t.caret });
        auto& [doc, view] = shown;
        if (t.caret == 4)
            type(doc, view, " ");
        type(doc, view, "#");
        ASSERT_TRUE(view.tag_menu);
        view.tag_menu->known = std::make_shared<std::vector<std::string> const>(std::vector<std::string> { "ideas" });
        for (auto const& m : t.messages)
            tag_menu(doc, view, m);
        EXPECT_FALSE(view.tag_menu);
        EXPECT_EQ(doc.model.blocks[0]->text, t.after);
    }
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
    // Taken by Enter at the text's end, the tag ends the text: the space typed next is the one.
    EXPECT_EQ(doc.model.blocks[0]->text, "Note #subproject");
    EXPECT_TRUE(view.page_focused);
    type(doc, view, " soon");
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
