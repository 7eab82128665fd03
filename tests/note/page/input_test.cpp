/*
 * Drives a note page in a simulated window with clicks, keys, input method and focus events, and
 * checks the messages it publishes and the Markdown that comes of them. The simulator asks
 * `Session` for a view built from the model and the selection; an event queues messages, and
 * `pump` applies them and renders again. Events therefore change neither the note nor the
 * selection until a test pumps. Clicks are aimed through `point_of`, which reads the layout of the
 * latest render.
 */
#include "page_fixture.hpp"

#include "note/page/table.hpp"

#include "kit/core/operation.hpp"
#include "kit/simulator.hpp"
#include "note/doc/editable.hpp"
#include "note/page/geometry.hpp"
#include "note/page/input.hpp"
#include "note/page/lookup.hpp"
#include "note/page/message.hpp"

#include <functional>

#include <QGuiApplication>
#include <QImage>

namespace {

using note::doc::DocPos;
using note::doc::DocSelection;
using note::page::PageEdit;
using note::page::PageMessage;
using Kind = PageMessage::Kind;
namespace keyboard = kit::core::keyboard;
using keyboard::Modifiers;
using keyboard::Named;

struct PageInput : test::PageTest {
    // The Qt application is created before the base set-up runs. It is a static, so it is built
    // once and lives until the process ends.
    static void SetUpTestSuite()
    {
        // A platform chosen from outside wins; otherwise the offscreen one lets the tests run
        // without a display. The variable has to be set before the application is constructed,
        // which is when Qt reads it.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // QGuiApplication keeps referring to `argc` and `argv`, so both must live as long as it
        // does; locals of this function would dangle.
        static int argc = 1;
        static char name[] = "page_test";
        static char* argv[] = { name, nullptr };
        static QGuiApplication app(argc, argv);
        test::PageTest::SetUpTestSuite();
    }
};

kit::Theme kit_theme()
{
    return kit::Theme("Page", { { 0, 0, 0, 1 }, { 1, 1, 1, 1 }, { 0, 0, 1, 1 }, { 0, 1, 0, 1 }, { 1, 1, 0, 1 }, { 1, 0, 0, 1 } });
}

// A note on a page in a window without a window. The messages the page publishes
// are applied to the note the simplest way a pane would, so that what was typed
// can be read back as Markdown.
struct Session {
    note::doc::Doc doc;
    note::doc::DocView doc_view;
    // The view callback captures `this`, so a session must stay where it was built. `doc` and
    // `doc_view` are declared first because the callback reads them and members are initialised in
    // this order.
    kit::Simulator sim;
    std::vector<PageMessage> seen;

    explicit Session(std::string_view markdown)
        : doc(note::doc::Doc::create({ "/tmp/page-input-test.md", std::string(markdown), {} }))
        , sim([this] { return view(); }, { 700, 600 }, kit_theme())
    {
        sim.render();
    }

    kit::Element view()
    {
        // A new page is built from the current model and selection at each call, which is how a
        // change made by `apply` gets on screen. Focus, layout and preedit text are not here but
        // in the simulator's tree, reached through `state()`.
        note::page::Page page(doc.model);
        page.anchor = doc_view.selection.anchor;
        page.caret = doc_view.selection.caret;
        page.extra_selections = doc_view.extra_selections;
        page.id = doc_view.page_id;
        return kit::Element(std::move(page));
    }

    note::page::PageState& state() { return sim.tree().state_as<note::page::PageState>(); }

    std::vector<PageMessage> pump()
    {
        // Takes the queued messages, applies them in the order they were published and only then
        // renders, so that the next event and `point_of` meet a layout that fits the changed note.
        std::vector<PageMessage> out = sim.take<PageMessage>();
        for (PageMessage const& m : out)
            apply(m);
        sim.render();
        seen.insert(seen.end(), out.begin(), out.end());
        return out;
    }

    void apply(PageMessage const& m)
    {
        // Both kinds of selection are handled alike, since nothing scrolls here. Kinds without a
        // case, such as ToggleTodo and OpenLink, change nothing: tests can check them only by the
        // message itself.
        switch (m.kind) {
        case Kind::Select:
        case Kind::SelectAndReveal:
            doc.set_selection(doc_view, { m.anchor, m.caret });
            break;
        case Kind::Edit:
            apply_edit(m.edit);
            break;
        case Kind::FocusChanged:
            doc_view.page_focused = m.focused;
            break;
        default:
            break;
        }
    }

    void apply_edit(PageEdit const& e)
    {
        // An edit works on the selection as the messages before it left it, so two insertions
        // pumped together land one after the other. Kinds that fall to `default`, such as Paste
        // and AppendParagraph, leave the note as it was.
        auto before = doc.begin_edit(doc_view);
        DocSelection s = doc_view.selection;
        switch (e.kind) {
        case PageEdit::Kind::Insert: {
            // Deleting first makes typing replace the selection. The start of the range is not
            // moved by the deletion, so it is still the right place to insert; for a bare caret
            // the range is empty.
            doc.model.delete_range(s.start(), s.end());
            DocPos const at = doc.model.insert_text(s.start().block, s.start().offset, e.text, doc.current_style(doc_view));
            doc_view.selection = DocSelection::at(at);
            break;
        }
        case PageEdit::Kind::Enter:
            doc_view.selection = DocSelection::at(doc.model.split_block(s.caret.block, s.caret.offset));
            break;
        case PageEdit::Kind::DeleteSelection:
            doc.model.delete_range(s.start(), s.end());
            doc_view.selection = DocSelection::at(s.start());
            break;
        case PageEdit::Kind::Backspace:
            doc.delete_backward(doc_view);
            return;
        default:
            return;
        }
        doc.finish_edit(std::move(before));
    }

    void type(std::string text, Modifiers mods = {})
    {
        // The whole text goes out as one key press, so " dear" is a single event. `mods` belongs
        // to this press alone and leaves the state set by `modifiers` as it is.
        keyboard::KeyPressed k;
        k.key = keyboard::Key::of(text);
        k.modified_key = k.key;
        k.modifiers = mods;
        k.text = std::move(text);
        sim.key(std::move(k));
    }
    void key(Named n, Modifiers mods = {})
    {
        keyboard::KeyPressed k;
        k.key = keyboard::Key::of(n);
        k.modified_key = k.key;
        k.modifiers = mods;
        sim.key(std::move(k));
    }
    // Sets the modifiers held in the window. They stay down for later clicks, which carry none of
    // their own, until this is called again; 0 releases them.
    void modifiers(std::uint32_t bits) { sim.event(keyboard::ModifiersChanged { { bits } }); }
    // The window point of a document position's caret.
    kit::Point point_of(DocPos p)
    {
        // The page made here only supplies the model; positions come from `state()`. The block
        // must have been laid out, as the result is used without a test for an empty one.
        note::page::Page page(doc.model);
        auto const r = note::page::caret_rect(page, state(), p.block, p.offset);
        // One pixel right of the caret and half way down its line, so that a click falls inside
        // the line and nearest to this offset.
        return { r->x + 1, r->y + r->height * 0.5f };
    }
    std::string markdown() const { return doc.current_text(); }
    PageMessage last()
    {
        auto out = pump();
        if (!out.empty())
            return out.back();
        // With nothing published, a kind that no test here expects is returned, so the comparison
        // fails instead of `back()` being called on an empty vector.
        PageMessage none;
        none.kind = Kind::ScrollTo;
        return none;
    }
};

TEST_F(PageInput, ClickThenTypeWritesMarkdown)
{
    Session s("Hello world\n");
    s.sim.click(s.point_of({ 0, 5 }));
    auto const first = s.pump();
    // The first click on an unfocused page publishes two messages, focus before selection; clicks
    // after it no longer report focus.
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0], PageMessage::focus_changed(true));
    EXPECT_EQ(first[1], PageMessage::select({ 0, 5 }, { 0, 5 }));
    s.type(",");
    s.type(" dear");
    s.pump();
    // The caret is at 11, after "Hello, dear". Enter moves " world" to a new block with the caret
    // at its start, so "next" lands before the space.
    s.key(Named::Enter);
    s.type("next");
    s.pump();
    EXPECT_EQ(s.markdown(), "Hello, dear\n\nnext world\n");
}

TEST_F(PageInput, AltGrCharactersAreTypedAndCtrlKeysAreNot)
{
    Session s("x\n");
    s.sim.click(s.point_of({ 0, 1 }));
    s.pump();
    // AltGr is reported as Ctrl and Alt together, so this pair must still type text, while Ctrl
    // alone must not.
    s.type("@", { Modifiers::CTRL | Modifiers::ALT });
    s.type("€", { Modifiers::CTRL | Modifiers::ALT });
    s.type("q", { Modifiers::CTRL });
    // Control characters are dropped one by one, not the whole text with them: 0x01, DEL and
    // U+0085 (two bytes in UTF-8) go, and the brace between them stays.
    s.type("\x01{\x7f\xC2\x85");
    s.pump();
    EXPECT_EQ(s.markdown(), "x@€{\n");
}

TEST_F(PageInput, KeymapBindingsReachTheApplication)
{
    Session s("x\n");
    s.sim.click(s.point_of({ 0, 1 }));
    s.pump();
    keyboard::KeyPressed bold;
    bold.key = keyboard::Key::of(std::string("b"));
    bold.modified_key = bold.key;
    bold.physical = keyboard::Code::KeyB;
    bold.modifiers = { Modifiers::CTRL };
    // Ignored tells the caller that the key is still free. Had the page captured it, the
    // application's binding for Ctrl+B would not get its turn.
    EXPECT_EQ(s.sim.key(bold), kit::Status::Ignored);
    EXPECT_TRUE(s.pump().empty());
}

TEST_F(PageInput, ClickCountsSelectWordsAndBlocks)
{
    Session s("alpha beta gamma\n\nsecond block here\n");
    // Simulated time stands still until `advance`, so the clicks here form one run: the second
    // selects the word from 6 to 10, the third the whole block, 0 to 16.
    kit::Point const beta = s.point_of({ 0, 7 });
    s.sim.click(beta);
    s.sim.click(beta);
    auto const twice = s.pump();
    EXPECT_EQ(twice.back(), PageMessage::select({ 0, 6 }, { 0, 10 }));
    s.sim.click(beta);
    EXPECT_EQ(s.last(), PageMessage::select({ 0, 0 }, { 0, 16 }));

    // A double click, then a drag backwards by words keeps the first word selected.
    s.sim.advance(std::chrono::milliseconds(1000));
    kit::Point const gamma = s.point_of({ 0, 12 });
    // After the pause this is a first click again, and the press below makes it a double one that
    // selects "gamma", 11 to 16.
    s.sim.click(gamma);
    s.sim.move_to(gamma);
    s.sim.press(kit::mouse::Button::Left);
    // Offset 2 lies in "alpha", so the caret goes to that word's start, 0, and the anchor changes
    // over to the far end of "gamma", 16. An anchor left at 11 would drop the first word from the
    // selection.
    s.sim.move_to(s.point_of({ 0, 2 }));
    s.sim.release(kit::mouse::Button::Left);
    EXPECT_EQ(s.last(), PageMessage::select({ 0, 16 }, { 0, 0 }));

    // Shift+click extends from the anchor.
    s.sim.advance(std::chrono::milliseconds(1000));
    s.sim.click(s.point_of({ 0, 3 }));
    s.pump();
    s.modifiers(Modifiers::SHIFT);
    // Shift is still held, so the anchor stays at { 0, 3 } and only the caret moves, here into
    // another block.
    s.sim.click(s.point_of({ 1, 6 }));
    EXPECT_EQ(s.last(), PageMessage::select({ 0, 3 }, { 1, 6 }));
}

// Ctrl+X, Ctrl+C and Ctrl+V, and the desktop's Shift+Delete, Ctrl+Insert and
// Shift+Insert, cut, copy and paste alike.
TEST_F(PageInput, ClipboardKeys)
{
    struct Case {
        char const* name;
        std::function<void(Session&)> cut, copy, paste;
    };
    Case const cases[] = {
        { "Ctrl", [](Session& s) { s.type("x", { Modifiers::CTRL }); }, [](Session& s) { s.type("c", { Modifiers::CTRL }); },
            [](Session& s) { s.type("v", { Modifiers::CTRL }); } },
        { "Shift+Delete, Ctrl+Insert, Shift+Insert", [](Session& s) { s.key(Named::Delete, { Modifiers::SHIFT }); },
            [](Session& s) { s.key(Named::Insert, { Modifiers::CTRL }); }, [](Session& s) { s.key(Named::Insert, { Modifiers::SHIFT }); } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Session s("one **two** three\n");
        s.sim.click(s.point_of({ 0, 3 }));
        s.pump();
        c.copy(s);
        EXPECT_FALSE(s.sim.clipboard().read()) << "nothing selected, nothing copied";
        s.modifiers(Modifiers::SHIFT);
        // Offsets count the text without its Markdown marks. In "one two three", 3 to 7 is " two":
        // the clipboard gets the word with its stars but not the space, and the cut joins "one"
        // and " three".
        s.sim.click(s.point_of({ 0, 7 }));
        s.pump();
        // Releases Shift, so that only the modifiers given with each key press decide what it
        // does.
        s.modifiers(0);
        c.copy(s);
        EXPECT_EQ(s.sim.clipboard().read(), "**two**");
        c.cut(s);
        s.pump();
        EXPECT_EQ(s.sim.clipboard().read(), "**two**");
        EXPECT_EQ(s.markdown(), "one three\n");
        c.paste(s);
        auto const pasted = s.pump();
        // `apply_edit` does not carry out a paste, so the text is checked in the message and not
        // in the note.
        ASSERT_EQ(pasted.size(), 1u);
        EXPECT_EQ(pasted[0].edit.kind, note::page::PageEdit::Kind::Paste);
        EXPECT_EQ(pasted[0].edit.text, "**two**");
    }
}

TEST_F(PageInput, GutterPressesAndCtrlClicks)
{
    Session s("- [ ] a todo long enough to wrap onto a second line of the page at this narrow width, really it is long enough\n\n"
              "see [the site](https://example.com) and #work\n");
    auto const& place = s.state().places[0];
    // The box stands left of the text, on the first line. The point is a copy, so it stays valid
    // when later pumps lay the page out again.
    kit::Point const box { place.x - 10, place.y + 5 };
    s.sim.click(box);
    auto const toggled = s.pump();
    // One message means that the press on the box neither moved the caret nor reported focus.
    ASSERT_EQ(toggled.size(), 1u);
    EXPECT_EQ(toggled[0].kind, Kind::ToggleTodo);
    EXPECT_TRUE(s.state().checkbox.start);
    EXPECT_TRUE(s.state().checkbox.checking);
    // Lets the double-click time run out, so that the next click counts as a first one.
    s.sim.advance(std::chrono::milliseconds(1000));
    s.sim.click({ box.x, box.y + s.state().laid(0)->line_height });
    EXPECT_EQ(s.last().kind, Kind::Select);

    s.modifiers(Modifiers::CTRL);
    // The shown text is "see the site and #work": the link covers 4 to 12 and the tag 17 to 22, so
    // 7 and 20 fall inside them.
    s.sim.click(s.point_of({ 1, 7 }));
    auto const link = s.pump();
    ASSERT_EQ(link.size(), 1u);
    EXPECT_EQ(link[0].kind, Kind::OpenLink);
    EXPECT_EQ(link[0].text, "https://example.com");
    s.sim.click(s.point_of({ 1, 20 }));
    auto const tag = s.pump();
    ASSERT_EQ(tag.size(), 1u);
    EXPECT_EQ(tag[0].kind, Kind::TagClicked);
    EXPECT_EQ(tag[0].text, "work");
}

TEST_F(PageInput, PressBelowTheLastBlock)
{
    Session code("text\n\n```\ncode\n```\n");
    code.sim.click({ 100, code.state().content_height + 50 });
    // A code block at the end offers no paragraph to go on writing in, so the page asks for a new
    // one; after a paragraph the caret just goes to its end, as below.
    EXPECT_EQ(code.last(), PageMessage::of_edit({ PageEdit::Kind::AppendParagraph, {}, {} }));

    Session para("first\n\nlast words\n");
    para.sim.click({ 100, para.state().content_height + 50 });
    EXPECT_EQ(para.last(), PageMessage::select({ 1, 10 }, { 1, 10 }));
}

// A press on a table shown as a grid puts the caret in the row pressed; the page then
// shows the table's Markdown, shorter than the grid, and the pointer resting where it
// pressed (as a hand or a pointer tool moves it by nothing) still means that row, not
// the paragraph the Markdown leaves under it. Typed after End, the letter goes to the
// end of the row's cell.
TEST_F(PageInput, APressOnATableRowKeepsTheCaretInThatRow)
{
    std::string_view const note = "| a | bee long |\n|---|---|\n| 1 | 2 |\n\nafter table\n";
    struct Case {
        std::string_view name;
        // Counts the delimiter line too: 0 is the header and 2 the row with "1" and "2".
        std::size_t row;
        bool right_of_row;
        std::string_view written;
    } const cases[] = {
        { "right of the last row", 2, true, "| a | bee long |\n|---|---|\n| 1 | 2Z |\n\nafter table\n" },
        { "right of the header", 0, true, "| a | bee longZ |\n|---|---|\n| 1 | 2 |\n\nafter table\n" },
        { "at the left of the last row", 2, false, "| a | bee long |\n|---|---|\n| 1Z | 2 |\n\nafter table\n" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Session s(note);
        // A copy, because the layout after the press replaces the grid's place with that of the
        // Markdown.
        auto const place = s.state().places[0];
        ASSERT_TRUE(place.has_table);
        auto const& table = *s.state().laid(0)->table;
        float const row_bottom = place.y + table.row_top(c.row) + table.row_heights[c.row] - 2;
        // Two pixels inside the row's bottom edge, the point in it furthest from where the shorter
        // Markdown puts its line. The left edge picks the first cell and the right edge the last,
        // which decides where the Z is written.
        kit::Point const at { c.right_of_row ? place.x + place.width - 2 : place.x + 2, row_bottom };
        s.sim.move_to(at);
        s.sim.press(kit::mouse::Button::Left);
        s.pump();
        ASSERT_FALSE(s.state().places[0].has_table) << "the Markdown shows";
        s.sim.move_to(at);
        s.sim.release(kit::mouse::Button::Left);
        s.pump();
        EXPECT_EQ(s.doc_view.selection.caret.block, 0u);
        s.key(Named::End);
        s.type("Z");
        s.pump();
        EXPECT_EQ(s.markdown(), c.written);
    }
}

TEST_F(PageInput, EscapeAndTheInputMethod)
{
    Session s("abc\n\ndef\n");
    s.sim.click(s.point_of({ 0, 1 }));
    s.pump();
    // Preedit text is kept in the page's state only; the note gets nothing until the commit, which
    // also clears the preedit.
    s.sim.event(kit::core::ime::Preedit { "ni", std::nullopt });
    EXPECT_TRUE(s.state().preedit);
    s.sim.event(kit::core::ime::Commit { "你" });
    s.pump();
    EXPECT_FALSE(s.state().preedit);
    EXPECT_EQ(s.markdown(), "a你bc\n\ndef\n");

    s.sim.frame();
    ASSERT_TRUE(s.sim.input_method());
    EXPECT_TRUE(s.sim.input_method()->enabled);
    ASSERT_EQ(s.sim.redraw_request().kind, kit::RedrawRequest::Kind::At);
    // The focused caret blinks, so the next redraw is asked for half a second ahead and not at
    // once.
    EXPECT_EQ(s.sim.redraw_request().at, s.sim.now() + std::chrono::milliseconds(500));

    s.doc_view.extra_selections = { DocSelection::at({ 1, 1 }) };
    s.key(Named::Escape);
    EXPECT_EQ(s.last().kind, Kind::ClearExtraSelections);
    // With one caret Escape leaves the page the keys: what is typed next lands.
    s.doc_view.extra_selections.clear();
    s.key(Named::Escape);
    EXPECT_TRUE(s.state().is_focused());
    // The commit left the caret after "你", and Escape did not move it, so the letter lands there.
    s.type("Z");
    s.pump();
    EXPECT_EQ(s.markdown(), "a你Zbc\n\ndef\n");
}

TEST_F(PageInput, FocusOperationAndWindowFocus)
{
    Session s("abc\n");
    // The operation finds its target by id, which works because `view` gives the page the same
    // `page_id`.
    auto focus = kit::core::operation::focus(s.doc_view.page_id);
    s.sim.operate(*focus);
    EXPECT_TRUE(s.state().is_focused());
    s.sim.event(kit::core::window_event::Unfocused {});
    s.sim.frame();
    // An unfocused window freezes the caret: no blink redraw, no input method.
    EXPECT_NE(s.sim.redraw_request().kind, kit::RedrawRequest::Kind::At);
    EXPECT_FALSE(s.sim.input_method());
    s.sim.event(kit::core::window_event::Focused {});
    // On return the page asks for a frame at once; waiting for a blink time would leave the frozen
    // caret on show.
    EXPECT_EQ(s.sim.redraw_request().kind, kit::RedrawRequest::Kind::NextFrame);
    auto unfocus = kit::core::operation::unfocus();
    s.sim.operate(*unfocus);
    EXPECT_FALSE(s.state().is_focused());
}

TEST_F(PageInput, ArrowsMoveTheCaret)
{
    Session s("abc\n\ndef\n");
    s.sim.click(s.point_of({ 0, 3 }));
    s.pump();
    // At the end of a block the right arrow steps to the start of the next. Keys ask for the caret
    // to be revealed, as they can take it out of view, which a click cannot.
    s.key(Named::ArrowRight);
    EXPECT_EQ(s.last(), PageMessage::select({ 1, 0 }, { 1, 0 }, Kind::SelectAndReveal));
    s.key(Named::End, { Modifiers::SHIFT });
    EXPECT_EQ(s.last(), PageMessage::select({ 1, 0 }, { 1, 3 }, Kind::SelectAndReveal));
    // The selection covers all of "def", so the letter replaces the word.
    s.type("X");
    s.pump();
    EXPECT_EQ(s.markdown(), "abc\n\nX\n");
}

}
