/*
 * Drives the text editor widget through a simulated window and checks what it publishes, how it
 * lays text out and what it asks of its highlighter. The fixture owns the content and builds the
 * view from it; input sent to the simulator comes back as action messages, and the content's text
 * changes only once those are performed on it. Tests that look at the actions themselves send the
 * input first and perform them in a second step, the others do both at once. Keys reach the editor
 * only while it has the focus, so most keyboard tests begin by clicking into it.
 */
#include "gui.hpp"
#include "text_keys.hpp"

#include "kit/core/operation.hpp"
#include "kit/simulator.hpp"
#include "kit/user_interface.hpp"
#include "kit/widget/text_editor.hpp"

#include <QImage>

#include <gtest/gtest.h>

#include <string>

namespace {

using kit::core::Status;
using kit::core::editor::Action;
using kit::core::editor::Content;
using kit::core::editor::Kind;
using kit::core::editor::Motion;
using kit::core::editor::Position;
using kit::core::keyboard::Key;
using kit::core::keyboard::KeyPressed;
using kit::core::keyboard::Modifiers;
using kit::core::keyboard::Named;
using kit::core::mouse::Button;
using kit::widget::text_editor::Binding;

using test::ctrl;
using test::named;
using test::typed;

// Records what the editor asks of it; every line gets one range of style 7.
struct Recording final : kit::core::editor::Highlighter {
    // Shared with the test, because the editor gets its highlighter from a factory and the test
    // has no other way to see what that one was asked.
    struct Log {
        std::vector<std::size_t> highlighted;
        std::vector<std::size_t> changed;
        std::vector<std::uint64_t> updates;
    };
    std::shared_ptr<Log> log;
    std::size_t line { 0 };

    explicit Recording(std::shared_ptr<Log> l)
        : log(std::move(l))
    {
    }
    std::size_t current_line() const override { return line; }
    std::vector<kit::core::editor::Highlight> highlight_line(std::string_view text) override
    {
        // Logs the line and moves on to the next, so consecutive calls stand for consecutive
        // lines.
        log->highlighted.push_back(line++);
        return { { 0, text.size(), 7 } };
    }
    void change_line(std::size_t n) override
    {
        log->changed.push_back(n);
        line = std::min(line, n);
    }
    void update(std::uint64_t settings) override
    {
        log->updates.push_back(settings);
        // New settings make every earlier line stale, so highlighting starts again from the top.
        line = 0;
    }
};

// An editor over a content the test owns, applying what it publishes as an
// application would.
struct Editor : test::Gui {
    Content content { "first line\nsecond line\nthird" };
    std::optional<kit::widget::text_editor::KeyBindingFn> binding;
    std::shared_ptr<Recording::Log> log;
    std::uint64_t settings { 1 };
    float min_height { 0 };
    // Declared after the members view() reads, so they are constructed before the simulator that
    // holds the callback.
    kit::Simulator sim { [this] { return view(); }, { 400, 300 }, test::text_theme() };

    // The height of one row at text size 16: 20.8 pixels. The expected heights and pointer
    // positions below are computed from it and PAD.
    static constexpr float LINE = 16 * 1.3f;
    static constexpr float PAD = 5;

    kit::Element view()
    {
        auto editor = kit::widget::TextEditor(content)
                          .id(kit::core::Id("editor"))
                          .min_height(min_height)
                          .on_action([](Action a) { return kit::core::AnyMessage(std::move(a)); });
        if (binding)
            editor = std::move(editor).key_binding(*binding);
        // Each highlighter the factory makes writes to the same log. The format function ignores
        // the style number and makes every highlighted range red.
        if (log)
            editor = std::move(editor).highlight([l = log] { return std::make_unique<Recording>(l); }, settings,
                [](std::uint8_t, kit::Theme const&) { return kit::widget::text_editor::Format { kit::Color::from_rgb8(0xff0000), std::nullopt }; });
        return editor;
    }

    // Performs the waiting actions in the order they were published and returns them for
    // comparison. The messages are taken out, so a second call without new input returns an empty
    // list.
    std::vector<Action> apply()
    {
        std::vector<Action> actions;
        for (auto& m : sim.take_messages()) {
            actions.push_back(std::any_cast<Action>(m));
            content.perform(actions.back());
        }
        return actions;
    }
    // Returns the status of the key itself, with its actions already performed. To inspect the
    // actions, call sim.key() and then apply() instead.
    Status key(KeyPressed k)
    {
        Status const s = sim.key(std::move(k));
        apply();
        return s;
    }
    // A point in the vertical middle of a row, x pixels into the text: at(1, 0) is (5, 36.2). It
    // counts unwrapped rows from the top without scrolling.
    kit::core::Point at(std::size_t line, float x) { return { PAD + x, PAD + LINE * float(line) + LINE / 2 }; }
    void focus()
    {
        // Far to the right of the short third line, so the caret lands at its end: { 2, 5 } in the
        // initial content.
        sim.click(at(2, 300));
        apply();
    }
    // The layout the editor keeps in the content's cache. The tests render before they call this,
    // so that there is one for the current content.
    kit::widget::text_editor::LineLayouts& layouts() { return *dynamic_cast<kit::widget::text_editor::LineLayouts*>(content.cache()); }
};

}

TEST_F(Editor, KeysArePublishedAsActionsAndOnlyPerformChangesTheContent)
{
    focus();
    EXPECT_EQ(content.cursor(), (Position { 2, 5 }));
    // Sent past the key() helper, so the action is still waiting when the text is compared.
    sim.key(typed("!"));
    EXPECT_EQ(content.text(), "first line\nsecond line\nthird");
    auto const actions = apply();
    EXPECT_EQ(actions, std::vector<Action> { Action::insert("!") });
    EXPECT_EQ(content.text(), "first line\nsecond line\nthird!");
    key(named(Named::Enter));
    // Takes back the line break Enter made, which leaves the caret behind "third!" for the
    // selection upwards.
    key(named(Named::Backspace));
    key(named(Named::ArrowUp, Modifiers::SHIFT));
    EXPECT_EQ(content.cursor().line, 1u);
    EXPECT_TRUE(content.selection()->ends_with("\nthird!"));
    EXPECT_EQ(apply(), std::vector<Action> {});
}

TEST_F(Editor, OnlyKeysTheBindingTurnsIntoActionsAreCaptured)
{
    struct Case {
        char const* name;
        KeyPressed key;
        Status expected;
    };
    Case const cases[] = {
        { "letter", typed("a"), Status::Captured },
        { "Ctrl+S", ctrl('s'), Status::Ignored },
        { "F5", named(kit::core::keyboard::function_key(5)), Status::Ignored },
        { "ArrowUp", named(Named::ArrowUp), Status::Captured },
        { "Tab", named(Named::Tab), Status::Captured },
        { "Ctrl+A", ctrl('a'), Status::Captured },
    };
    // The cases share one content and one focus. Ctrl+A comes last, so the "@" typed after them
    // replaces everything, which is why only the end of the text is compared.
    focus();
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(key(c.key), c.expected);
    }
    // AltGr as Windows reports it (Ctrl+Alt) types; Ctrl alone with a letter does not.
    auto at_sign = typed("@");
    at_sign.key = Key::of(std::string("q"));
    at_sign.modifiers.bits = Modifiers::CTRL | Modifiers::ALT;
    EXPECT_EQ(key(at_sign), Status::Captured);
    EXPECT_TRUE(content.text().ends_with("@"));
    // Escape is captured and also drops the focus, so the letter after it is ignored.
    EXPECT_EQ(key(named(Named::Escape)), Status::Captured);
    EXPECT_EQ(key(typed("b")), Status::Ignored);
}

TEST_F(Editor, ClipboardKeysCopyCutAndPasteThroughActions)
{
    std::string const text = content.text();
    for (auto const& keys : test::clipboard_key_sets()) {
        SCOPED_TRACE(keys.name);
        // Each set of keys cuts and pastes, so the next has to start from the original text.
        content.replace(text);
        focus();
        key(named(Named::End, Modifiers::CTRL));
        key(named(Named::ArrowLeft, Modifiers::SHIFT | Modifiers::CTRL));
        key(keys.copy);
        EXPECT_EQ(sim.clipboard().read(), "third");
        key(keys.cut);
        EXPECT_EQ(content.text(), "first line\nsecond line\n");
        sim.clipboard().write("a\nb");
        sim.key(keys.paste);
        // Pasted text of two lines arrives as one action, not as one for each line or letter.
        EXPECT_EQ(apply(), std::vector<Action> { Action::paste("a\nb") });
        EXPECT_EQ(content.text(), "first line\nsecond line\na\nb");
    }
}

TEST_F(Editor, PointerClicksDragsAndDoubleClicksBecomeActionsAtTextPositions)
{
    float const first = text::measure_line("first", {}, 16);
    // Half a pixel past the measured end of "first", so the position found is column 5 despite
    // rounding.
    sim.move_to(at(0, first + 0.5f));
    sim.press(Button::Left);
    sim.move_to(at(1, text::measure_line("sec", {}, 16) + 0.5f));
    sim.release(Button::Left);
    EXPECT_EQ(apply(), (std::vector<Action> { Action::click({ 0, 5 }), Action::drag({ 1, 3 }) }));
    EXPECT_EQ(content.selection(), " line\nsec");

    // Lets the time for a double click run out, so the next press does not count together with the
    // one that began the drag.
    sim.advance(std::chrono::seconds(1));
    sim.click(at(1, 1));
    sim.click(at(1, 1));
    // The second click still publishes its own click, and the word selection follows it.
    EXPECT_EQ(apply(), (std::vector<Action> { Action::click({ 1, 0 }), Action::click({ 1, 0 }), Action { Kind::SelectWord } }));
    EXPECT_EQ(content.selection(), "second");
}

TEST_F(Editor, KeyBindingHookReplacesTheDefaultWhereItSays)
{
    // The card title's binding: Enter leaves the editor, every other key as usual.
    binding = [](kit::widget::text_editor::KeyPress const& press) -> std::optional<Binding> {
        if (press.key.is(Named::Enter))
            return Binding { Binding::Kind::Unfocus };
        return Binding::from_key_press(press);
    };
    focus();
    key(typed("x"));
    EXPECT_EQ(key(named(Named::Enter)), Status::Captured);
    EXPECT_EQ(content.text(), "first line\nsecond line\nthirdx");
    // Enter was captured without adding a line, and it took the focus away, so this letter goes
    // nowhere.
    EXPECT_EQ(key(typed("y")), Status::Ignored);
}

TEST_F(Editor, GrowsWithItsTextAboveItsMinimumHeight)
{
    auto const height = [&] {
        // Lays out a fresh view in a space 1000 high, since the simulator's 300 would be less than
        // the 384.4 expected for 18 lines.
        kit::UserInterface ui(view(), sim.tree(), { 400, 1000 });
        return ui.root_layout().size.height;
    };
    EXPECT_FLOAT_EQ(height(), 3 * LINE + 2 * PAD);
    content.perform(Action::move(Motion::DocumentEnd));
    content.perform(Action::paste("\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n"));
    EXPECT_FLOAT_EQ(height(), 18 * LINE + 2 * PAD);
    content = Content("");
    min_height = 96;
    // One empty line needs only 20.8 + 10 = 30.8 pixels, so the minimum decides.
    EXPECT_FLOAT_EQ(height(), 96);
}

TEST_F(Editor, AnEditLaysOutOnlyTheLinesItChanged)
{
    std::string text;
    for (int i = 0; i < 20000; ++i)
        text += "line " + std::to_string(i) + "\n";
    content = Content(text);
    sim.render();
    // Only what was shown is shaped; the rest is as high as one line each.
    EXPECT_TRUE(layouts().shared_paragraph(10));
    EXPECT_FALSE(layouts().shared_paragraph(5000));
    // 5000 rows of 20.8 are 104000; the padding is not part of it.
    EXPECT_NEAR(layouts().top(5000), 5000 * LINE, 0.1);
    text::SharedParagraph const untouched = layouts().shared_paragraph(10);
    text::SharedParagraph const edited = layouts().shared_paragraph(5);
    content.move_to({ 5, 0 });
    content.perform(Action::insert("x"));
    sim.render();
    EXPECT_EQ(layouts().shared_paragraph(10), untouched);
    EXPECT_NE(layouts().shared_paragraph(5), edited);
    EXPECT_EQ(layouts().paragraph(5).text(), "xline 5");
}

TEST_F(Editor, HighlighterRunsUpToTheLastVisibleLineAndResumesWhereAnEditBegins)
{
    std::string text;
    for (int i = 0; i < 100; ++i)
        text += "row\n";
    content = Content(text);
    log = std::make_shared<Recording::Log>();
    sim.render();
    // 300 px show lines 0 to 14.
    ASSERT_FALSE(log->highlighted.empty());
    EXPECT_EQ(log->highlighted.front(), 0u);
    EXPECT_EQ(log->highlighted.back(), std::size_t((300 - PAD) / LINE));
    log->highlighted.clear();

    content.move_to({ 3, 0 });
    content.perform(Action::insert("x"));
    // The highlighter hears of the change while the action is performed, before anything is
    // rendered.
    EXPECT_EQ(log->changed, std::vector<std::size_t> { 3 });
    sim.render();
    EXPECT_EQ(log->highlighted.front(), 3u);

    settings = 2;
    log->highlighted.clear();
    sim.render();
    // Only the change to 2 is reported; the settings the highlighter started with never come
    // through update().
    EXPECT_EQ(log->updates, std::vector<std::uint64_t> { 2 });
    EXPECT_EQ(log->highlighted.front(), 0u);
}

TEST_F(Editor, HighlightColoursDrawTheirRanges)
{
    content = Content("XXXXXXXXXX");
    log = std::make_shared<Recording::Log>();
    QImage const image = sim.render();
    int red = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 200; ++x) {
            QColor const c = image.pixelColor(x, y);
            // Adds one for each clearly red pixel; the loose limits let some antialiased edges
            // count too.
            red += c.red() > 150 && c.green() < 80 && c.blue() < 80;
        }
    EXPECT_GT(red, 20);
}

TEST_F(Editor, InputMethodPreeditIsReportedAtTheCaretAndACommitIsPasted)
{
    focus();
    sim.frame();
    ASSERT_TRUE(sim.input_method());
    EXPECT_NEAR(sim.input_method()->caret.y, PAD + 2 * LINE, 0.5);
    sim.event(kit::core::ime::Preedit { "にほ", std::nullopt });
    sim.frame();
    EXPECT_EQ(sim.input_method()->preedit, "にほ");
    sim.event(kit::core::ime::Commit { "日本" });
    // The paste is the only action, so the preedit before it published nothing.
    EXPECT_EQ(apply(), std::vector<Action> { Action::paste("日本") });
    EXPECT_EQ(content.line(2), "third日本");
}

TEST_F(Editor, OperationsFocusItAndSelectAll)
{
    // A second interface over the simulator's own widget tree, so the focus set here still holds
    // when the simulator sends the key below.
    kit::UserInterface ui(view(), sim.tree(), { 400, 300 });
    ui.operate(*kit::core::operation::focus(kit::core::Id("editor")));
    ui.operate(*kit::core::operation::select_all(kit::core::Id("editor")));
    // No action was applied in between: the operation selects in the content directly.
    EXPECT_EQ(content.selection(), "first line\nsecond line\nthird");
    EXPECT_EQ(key(typed("z")), Status::Captured);
    EXPECT_EQ(content.text(), "z");
}

TEST_F(Editor, UpAndDownMoveOverWrappedLinesByTheLayout)
{
    content = Content(std::string(200, 'w') + "\nend");
    sim.render();
    ASSERT_GT(layouts().paragraph(0).lines().size(), 2u);
    content.move_to({ 0, 3 });
    content.perform(Action::move(Motion::Down));
    EXPECT_EQ(content.cursor().line, 0u);
    EXPECT_GT(content.cursor().column, 3u);
    content.perform(Action::move(Motion::Up));
    EXPECT_EQ(content.cursor(), (Position { 0, 3 }));
}

// At the end of a line the caret is drawn where the next letter goes: at the left of
// text that ends right to left, not at the right edge where Home puts it.
TEST_F(Editor, TheCaretAtTheEndOfALineStandsWhereTheNextLetterGoes)
{
    for (auto const& c : test::line_ends()) {
        SCOPED_TRACE(c.name);
        // The text under test is the third line because focus() clicks there.
        content = Content("one\ntwo\n" + c.text);
        focus();
        key(named(Named::Home));
        // The caret's position is read from the frame, so each move needs a new one before it is
        // compared.
        sim.frame();
        ASSERT_TRUE(sim.input_method());
        float const home = sim.input_method()->caret.x;
        key(named(Named::End));
        sim.frame();
        float const end = sim.input_method()->caret.x;
        if (c.ends_right_to_left) {
            EXPECT_LT(end, home - 20);
        } else {
            EXPECT_GT(end, home + 10);
        }
    }
}
