#include "kit/core/operation.hpp"
#include "kit/simulator.hpp"
#include "kit/user_interface.hpp"
#include "note/doc/editable.hpp"
#include "note/message.hpp"
#include "note/view/format.hpp"
#include "note/view/note_view.hpp"
#include "note/view/parts.hpp"
#include "view_fixture.hpp"

#include <QImage>
#include <gtest/gtest.h>

namespace {

using note::NoteMessage;
using Tag = NoteMessage::Tag;
namespace keyboard = kit::core::keyboard;

using NotePopups = test::NoteViewTest;

// A pane whose tasks' focus operations are run on the window, as the runtime runs them.
struct Pane {
    note::doc::Doc doc;
    kit::Simulator sim;

    explicit Pane(std::string_view markdown)
        : doc(note::doc::Doc::create({ "/notes/pane.md", std::string(markdown), {} }))
        , sim([this] { return note::view::view_note(doc, {}); }, { 800, 600 }, test::kit_theme())
    {
        sim.render();
    }
    void send(NoteMessage m)
    {
        (void)doc.update(std::move(m));
        sim.render();
    }
    void focus(kit::core::Id const& id)
    {
        sim.operate(*kit::core::operation::focus(id));
        sim.render();
    }
    void pump()
    {
        for (NoteMessage& m : sim.take<NoteMessage>())
            send(std::move(m));
    }
    void type(std::string text)
    {
        for (char c : text) {
            keyboard::KeyPressed k;
            k.key = keyboard::Key::of(std::string(1, c));
            k.modified_key = k.key;
            k.text = std::string(1, c);
            sim.key(std::move(k));
            pump();
        }
    }
    void enter()
    {
        keyboard::KeyPressed k;
        k.key = keyboard::Key::of(keyboard::Named::Enter);
        k.modified_key = k.key;
        sim.key(std::move(k));
        pump();
    }
};

TEST_F(NotePopups, SlashMenuSearchesAndRunsARow)
{
    Pane pane("plain\n");
    NoteMessage open { Tag::RunCommand };
    open.kind = 16;
    pane.send(open);
    ASSERT_TRUE(pane.doc.slash_menu);
    pane.focus(pane.doc.slash_menu_id);
    pane.type("sub");
    EXPECT_EQ(pane.doc.slash_menu->query, "sub");
    pane.enter();
    EXPECT_FALSE(pane.doc.slash_menu);
    EXPECT_EQ(pane.doc.current_text(), "### plain\n");
}

TEST_F(NotePopups, FindBarTypesItsQuery)
{
    Pane pane("one x\n\ntwo x\n");
    NoteMessage open { Tag::Find };
    open.find = { note::FindMessage::Kind::Open };
    pane.send(open);
    pane.focus(pane.doc.find_input_id);
    pane.type("x");
    EXPECT_EQ(pane.doc.find.query, "x");
    EXPECT_EQ(pane.doc.find.text.status, "1 of 2");
    pane.enter();
    EXPECT_EQ(pane.doc.find.text.status, "2 of 2");
}

TEST_F(NotePopups, TagMenuTakesATypedTag)
{
    Pane pane("Note\n");
    pane.doc.set_selection(note::doc::DocSelection::at({ 0, 4 }));
    pane.send(NoteMessage::of_edit(note::edit::EditAction::insert(" ")));
    pane.send(NoteMessage::of_edit(note::edit::EditAction::insert("#")));
    ASSERT_TRUE(pane.doc.tag_menu);
    pane.focus(pane.doc.tag_menu_id);
    pane.type("idea ");
    EXPECT_FALSE(pane.doc.tag_menu);
    EXPECT_EQ(pane.doc.model.blocks[0]->text, "Note #idea ");
}

TEST_F(NotePopups, DuePickerAndItsCalendarDraw)
{
    Pane pane("- [ ] call\n");
    pane.doc.set_selection(note::doc::DocSelection::at({ 0, 4 }));
    pane.send(NoteMessage::of_edit(note::edit::EditAction::insert(" ")));
    (void)pane.doc.open_due_menu(library::dates::Date { std::chrono::year(2026), std::chrono::February, std::chrono::day(2) });
    pane.doc.style_menu_open = true;
    QImage const image = pane.sim.render();
    EXPECT_FALSE(image.isNull());
    pane.focus(pane.doc.due_menu_id);
    pane.type("tom");
    pane.enter();
    EXPECT_EQ(pane.doc.model.blocks[0]->text, "call @due(2026-02-03) ");
}

TEST_F(NotePopups, MenuRowWindowKeepsTheHighlightInView)
{
    struct Case {
        std::size_t highlighted;
        std::size_t count;
        std::pair<std::size_t, std::size_t> rows;
    } const cases[] = { { 11, 12, { 3, 12 } }, { 5, 12, { 0, 9 } }, { 0, 3, { 0, 3 } }, { 0, 0, { 0, 0 } }, { 8, 9, { 0, 9 } } };
    for (Case const& c : cases)
        EXPECT_EQ(note::view::row_window(c.highlighted, c.count, 9), c.rows);
}

// The block's label has a slot of its own, so the buttons after it stay under the
// pointer wherever the caret goes.
TEST_F(NotePopups, TheToolbarKeepsItsWidthWhateverTheBlock)
{
    auto doc = note::doc::Doc::create({ "/notes/pane.md", "# Title\n\nplain\n\n- item\n", {} });
    std::vector<float> widths;
    for (std::uint64_t block : { 0u, 1u, 2u }) {
        doc.set_selection(note::doc::DocSelection::at({ block, 0 }));
        kit::Tree tree;
        kit::UserInterface ui(note::view::toolbar_view(doc), tree, { 800, 100 });
        widths.push_back(ui.root_layout().size.width);
    }
    EXPECT_EQ(widths[0], widths[1]) << "a heading and a paragraph";
    EXPECT_EQ(widths[1], widths[2]) << "a paragraph and a list item";
}

TEST_F(NotePopups, FormatAtTheCaret)
{
    auto doc = note::doc::Doc::create({ "/notes/a.md", "**bold** plain\n\n#### Deep\n", {} });
    doc.set_selection({ { 0, 0 }, { 0, 9 } });
    auto at = note::view::format_at_caret(doc);
    EXPECT_TRUE(at.bold);
    EXPECT_EQ(at.kind, static_cast<std::uint8_t>(note::doc::BlockKind::Tag::Paragraph));
    doc.set_selection(note::doc::DocSelection::at({ 1, 2 }));
    at = note::view::format_at_caret(doc);
    EXPECT_EQ(at.kind, static_cast<std::uint8_t>(note::doc::BlockKind::Tag::Heading));
    EXPECT_EQ(at.level, 4);
    EXPECT_FALSE(at.bold);
    (void)doc.update(NoteMessage::of(Tag::ShowAs));
    NoteMessage source { Tag::ShowAs };
    source.kind = 2;
    (void)doc.update(source);
    EXPECT_EQ(note::view::format_at_caret(doc), note::view::CaretFormat {});
}

}
