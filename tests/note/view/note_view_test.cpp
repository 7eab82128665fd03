#include "kit/core/operation.hpp"
#include "kit/simulator.hpp"
#include "note/doc/editable.hpp"
#include "note/markdown.hpp"
#include "note/message.hpp"
#include "note/view/note_view.hpp"
#include "note/view/page_record.hpp"
#include "view_fixture.hpp"
#include "../../support/paint.hpp"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace {

using note::NoteMessage;
using note::view::Backlink;
using Tag = NoteMessage::Tag;
using Mode = note::doc::NoteView;
namespace keyboard = kit::core::keyboard;

using NoteView = test::NoteViewTest;


// A note pane in a window without a window: what its view publishes goes through
// the pane's update, as the application routes it.
struct Pane {
    note::doc::Doc doc;
    // How this pane shows the note.
    note::doc::DocView view;
    std::vector<Backlink> backlinks;
    kit::Simulator sim;
    std::vector<NoteMessage> seen;

    explicit Pane(std::string_view markdown, std::string path = "/notes/pane.md")
        : doc(note::doc::Doc::create({ std::move(path), std::string(markdown), {} }))
        , sim([this] { return note::view::view_note(doc, view, { backlinks }); }, { 700, 600 }, test::kit_theme())
    {
        sim.render();
    }

    std::vector<NoteMessage> pump()
    {
        std::vector<NoteMessage> out = sim.take<NoteMessage>();
        for (NoteMessage const& m : out)
            (void)doc.update(view, m);
        sim.render();
        seen.insert(seen.end(), out.begin(), out.end());
        return out;
    }
    void focus_page()
    {
        (void)doc.focus(view);
        sim.operate(*kit::core::operation::focus(view.page_id));
        sim.render();
    }
    void type(std::string text)
    {
        for (std::size_t at = 0; at < text.size();) {
            std::size_t n = 1;
            while (at + n < text.size() && (static_cast<unsigned char>(text[at + n]) & 0xC0) == 0x80)
                ++n;
            keyboard::KeyPressed k;
            k.key = keyboard::Key::of(text.substr(at, n));
            k.modified_key = k.key;
            k.text = text.substr(at, n);
            sim.key(std::move(k));
            pump();
            at += n;
        }
    }
    void key(keyboard::Named named)
    {
        keyboard::KeyPressed k;
        k.key = keyboard::Key::of(named);
        k.modified_key = k.key;
        sim.key(std::move(k));
        pump();
    }
    // The switch shows once the pointer has come near and its fade has run.
    // The view switch's buttons stand in the order of the views.
    void press_mode_button(note::doc::NoteView view)
    {
        kit::Point const at { 42, 270.0f + 30.0f * static_cast<float>(view) };
        sim.move_to(at);
        for (int i = 0; i < 4; ++i) {
            sim.advance(std::chrono::milliseconds(100));
            sim.frame();
        }
        sim.click(at);
    }
};

TEST_F(NoteView, TypingIntoThePageWritesMarkdown)
{
    Pane pane("");
    pane.focus_page();
    pane.type("# Plan");
    pane.key(keyboard::Named::Enter);
    pane.type("- milk");
    pane.key(keyboard::Named::Enter);
    pane.type("eggs");
    pane.key(keyboard::Named::Enter);
    pane.key(keyboard::Named::Enter);
    pane.type("[ ] call Ada");
    EXPECT_EQ(pane.doc.current_text(), "# Plan\n\n- milk\n- eggs\n- [ ] call Ada\n");
}

// Each button asks for its view, the one shown too: the press took the keys from it.
TEST_F(NoteView, ViewSwitchSendsItsModes)
{
    for (Mode button : { Mode::Page, Mode::Board, Mode::Source }) {
        SCOPED_TRACE(static_cast<int>(button));
        Pane pane("Hello\n");
        pane.press_mode_button(button);
        std::vector<NoteMessage> shown;
        for (NoteMessage const& m : pane.sim.take<NoteMessage>()) {
            if (m.tag == Tag::ShowAs)
                shown.push_back(m);
        }
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].view, button);
    }
}

TEST_F(NoteView, SourceModeEditsTheMarkdown)
{
    Pane pane("Hello\n");
    pane.press_mode_button(Mode::Source);
    pane.pump();
    ASSERT_TRUE(pane.doc.mode.is_source());
    // The page button now leads back.
    pane.press_mode_button(Mode::Page);
    auto const back = pane.pump();
    ASSERT_FALSE(back.empty());
    EXPECT_FALSE(pane.doc.mode.is_source());
    EXPECT_EQ(pane.doc.current_text(), "Hello\n");
}

// The editor gets the whole column from its first layout, before any line of it was
// shaped, whatever the pointer does.
TEST_F(NoteView, TheSourceEditorIsAsWideAsItsColumnFromTheStart)
{
    Pane pane("# A title\n\nA first line of text\n");
    pane.press_mode_button(Mode::Source);
    pane.pump();
    ASSERT_TRUE(pane.doc.mode.is_source());
    struct EditorBounds final : kit::core::Operation {
        kit::core::Id id;
        std::optional<kit::core::Rectangle> bounds;
        explicit EditorBounds(kit::core::Id i) : id(std::move(i)) { }
        void focusable(std::optional<kit::core::Id> const& of, kit::core::Rectangle b, kit::core::Focusable&) override
        {
            if (of == id)
                bounds = b;
        }
    } editor(pane.view.source_id);
    pane.sim.operate(editor);
    ASSERT_TRUE(editor.bounds);
    // 700 wide less the 40 on each side.
    EXPECT_FLOAT_EQ(editor.bounds->width, 620);
}

TEST_F(NoteView, BackdropClosesPopupsAndKeepsTheCaret)
{
    struct Case {
        char const* name;
        bool style_menu;
        Tag tag;
    };
    for (Case c : { Case { "slash menu", false, Tag::RunCommand }, Case { "text-style menu", true, Tag::StyleMenuToggled } }) {
        SCOPED_TRACE(c.name);
        Pane pane("first line\n\nsecond line\n");
        if (c.style_menu)
            pane.view.style_menu_open = true;
        else
            pane.view.slash_menu = note::doc::SlashMenu {};
        pane.sim.render();
        pane.sim.click({ 350, 40 });
        auto const out = pane.sim.take<NoteMessage>();
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].tag, c.tag);
        if (c.style_menu)
            EXPECT_FALSE(out[0].style_menu_open);
        else
            EXPECT_EQ(out[0].menu_code(), note::MenuCode::Dismiss);
    }
}

// Runs the widget operations of a task of the pane, as the runtime would.
void run_operations(kit::Simulator& sim, kit::core::task::Node const& node)
{
    using namespace kit::core::task;
    if (auto const* batch = std::get_if<Batch>(&node.action)) {
        for (auto const& n : batch->tasks)
            run_operations(sim, n);
    } else if (auto const* chain = std::get_if<Chain>(&node.action)) {
        run_operations(sim, *chain->first);
        run_operations(sim, *chain->second);
    } else if (auto const* operate = std::get_if<Operate>(&node.action)) {
        sim.operate(*operate->operation);
    }
}

TEST_F(NoteView, APressBelowTheLastBlockPutsTheCaretAtItsEnd)
{
    struct Case {
        char const* name;
        char const* note;
        char const* after; // the note once "X" is typed
        bool source;
    };
    Case const cases[] = {
        { "after a paragraph", "# Plan\n\nlast words\n", "# Plan\n\nlast wordsX\n", false },
        { "after a table, in a paragraph below it", "| a |\n|---|\n", "| a |\n|---|\n\nX\n", false },
        // The source's keys went nowhere after a press below its text.
        { "in the source, at the end of its text", "# Plan\n\nlast words", "# Plan\n\nlast wordsX", true },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Pane pane(c.note);
        if (c.source) {
            pane.press_mode_button(Mode::Source);
            pane.pump();
            ASSERT_TRUE(pane.doc.mode.is_source());
        }
        pane.focus_page();
        pane.doc.set_selection(pane.view, note::doc::DocSelection::at({ 0, 0 }));
        pane.sim.click({ 350, 420 });
        for (NoteMessage const& m : pane.sim.take<NoteMessage>()) {
            auto task = pane.doc.update(pane.view, m);
            run_operations(pane.sim, std::move(task).node());
        }
        pane.sim.render();
        pane.type("X");
        EXPECT_EQ(pane.doc.current_text(), c.after);
    }
}

TEST_F(NoteView, BacklinkRowsSendTheirDocument)
{
    Pane pane("Short\n");
    pane.backlinks = { { Backlink::Kind::Note, 0, "/notes/Other note.md" }, { Backlink::Kind::MapNode, 99, "/maps/Plan.tovra" } };
    pane.sim.render();
    // The rows sit under the page: found by pressing down the column until each answers.
    std::vector<NoteMessage> rows;
    for (float y = 60; y < 400 && rows.size() < 2; y += 4) {
        pane.sim.click({ 350, y });
        for (NoteMessage const& m : pane.sim.take<NoteMessage>()) {
            if ((m.tag == Tag::BacklinkPressed || m.tag == Tag::BacklinkNodePressed) && (rows.empty() || rows.back().tag != m.tag))
                rows.push_back(m);
        }
    }
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].tag, Tag::BacklinkPressed);
    EXPECT_EQ(rows[0].text, "/notes/Other note.md");
    EXPECT_EQ(rows[1].tag, Tag::BacklinkNodePressed);
    EXPECT_EQ(rows[1].text, "/maps/Plan.tovra");
    EXPECT_EQ(rows[1].index, 99u);
}

TEST_F(NoteView, PageRecordFollowsTheNote)
{
    struct Case {
        char const* name;
        char const* markdown;
        std::vector<std::optional<std::uint8_t>> colours;
    };
    Case const cases[] = {
        { "no front matter", "# To do\n", {} },
        { "front matter without colours", "---\ntitle: x\n---\n# To do\n", {} },
        { "coloured heading", "---\ncolors:\n  \"## To do\": green\n---\n## To do\n\ntext\n\n## Done\n", { std::nullopt, 2, std::nullopt, std::nullopt } },
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(note::view::heading_colours(note::markdown::parse(c.markdown)), c.colours);
    }
    EXPECT_EQ(note::view::image_base("note.md"), ".");
    EXPECT_EQ(note::view::image_base("/notes/day/note.md"), "/notes/day");

    // Find highlights reach the page only while the bar is open with a query.
    auto doc = note::doc::Doc::create({ "/notes/a.md", "alpha\n", {} });
    note::doc::DocView view;
    auto& find = view.find.text;
    find.matches = { { 0, 0, 2 } };
    find.has_current = true;
    find.query = find::fold_query("al");
    EXPECT_FALSE(note::view::page_for(doc, view, note::view::NoteFont::Sans, false).find);
    find.open = true;
    auto const page = note::view::page_for(doc, view, note::view::NoteFont::Sans, false);
    ASSERT_TRUE(page.find);
    EXPECT_EQ(page.find->matches, (std::vector<note::doc::FindMatch> { { 0, 0, 2 } }));
    EXPECT_EQ(page.find->current, 0u);
    EXPECT_EQ(page.find_target, view.find_target_id);
    find.query.reset();
    EXPECT_FALSE(note::view::page_for(doc, view, note::view::NoteFont::Sans, false).find);
}

// Under "Linked from" a sharp line spans the list, and a row under the pointer is a
// list row with its rounded corners.
TEST_F(NoteView, BacklinksShowTheirDividerAndListRows)
{
    Pane pane("Short\n");
    pane.backlinks = { { Backlink::Kind::Note, 0, "/notes/Other note.md" } };
    auto const runs = test::longest_runs(pane.sim.render(), test::role_rgb(theme::ColorRole::SurfaceHi));
    EXPECT_EQ(std::count_if(runs.begin(), runs.end(), [](int run) { return run >= 100; }), 1) << "one divider";
    EXPECT_EQ(*std::max_element(runs.begin(), runs.end()), 700 - 32 - 32);

    QRgb const surface = test::role_rgb(theme::ColorRole::Surface);
    std::optional<QRect> row;
    for (int y = 60; y < 400 && !row; y += 4) {
        pane.sim.move_to({ 350, float(y) });
        QImage const image = pane.sim.render();
        if (test::shows(image, 350, y, surface))
            row = test::patch_of(image, surface, { 0, y - 20, 700, 40 }).bounds;
        if (row) {
            EXPECT_TRUE(test::shows(image, row->left(), row->center().y(), surface));
            EXPECT_FALSE(test::shows(image, row->left(), row->top(), surface)) << "a rounded corner";
        }
    }
    ASSERT_TRUE(row) << "no row lit under the pointer";
    EXPECT_EQ(row->width(), 700 - 32 - 32);
}

}

namespace {

// Bytes of a note that are not text show a mark each, on the page and in the source
// view: the note draws as the same note with each byte's mark written in its place,
// the control's picture where a face has it, else U+FFFD (the fonts here have no
// control pictures). Typed beside them, they stay.
TEST_F(NoteView, BytesThatAreNotTextShowOnThePageAndInTheSource)
{
    using namespace std::string_literals;
    struct Case {
        char const* name;
        std::string markdown;
        std::string pictured; // U+2400 SYMBOL FOR NULL, U+2401 SYMBOL FOR START OF HEADING, U+2421 SYMBOL FOR DELETE
        std::string replaced; // U+FFFD REPLACEMENT CHARACTER
        std::string typed; // at the page's start
        std::string after;
    };
    Case const cases[] = {
        { "a NUL between words", "Line one\0hidden\n"s, "Line one\u2400hidden\n", "Line one\uFFFDhidden\n", "typed ",
            "typed Line one\0hidden\n"s },
        { "four NULs alone", "\0\0\0\0"s, "\u2400\u2400\u2400\u2400", "\uFFFD\uFFFD\uFFFD\uFFFD", "typed", "typed\0\0\0\0"s },
        { "another control and DEL", "a\x01" "b\x7f\n"s, "a\u2401b\u2421\n", "a\uFFFDb\uFFFD\n", "typed ", "typed a\x01" "b\x7f\n"s },
    };
    for (Case const& c : cases) {
        for (Mode mode : { Mode::Page, Mode::Source }) {
            SCOPED_TRACE(std::string(c.name) + (mode == Mode::Page ? ", page" : ", source"));
            Pane with(c.markdown), pictured(c.pictured), replaced(c.replaced);
            for (Pane* pane : { &with, &pictured, &replaced }) {
                pane->press_mode_button(mode);
                pane->pump();
                ASSERT_EQ(pane->doc.mode.is_source(), mode == Mode::Source);
            }
            QImage const shown = with.sim.render();
            EXPECT_TRUE(test::same_image(shown, pictured.sim.render()) || test::same_image(shown, replaced.sim.render()));
        }
        SCOPED_TRACE(std::string(c.name) + ", typed");
        Pane pane(c.markdown);
        pane.focus_page();
        pane.type(c.typed);
        EXPECT_EQ(pane.doc.current_text(), c.after);
    }
}

}
