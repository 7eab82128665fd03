#include "gui.hpp"
#include "text_keys.hpp"

#include "kit/core/operation.hpp"
#include "kit/simulator.hpp"
#include "kit/user_interface.hpp"
#include "kit/widget/flex.hpp"
#include "kit/widget/scrollable.hpp"
#include "kit/widget/space.hpp"
#include "kit/widget/text_input.hpp"
#include "text/paragraph.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using kit::core::Status;
using kit::core::keyboard::Key;
using kit::core::keyboard::KeyPressed;
using kit::core::keyboard::Modifiers;
using kit::core::keyboard::Named;
using kit::core::mouse::Button;

using test::ctrl;
using test::named;
using test::typed;

struct Submitted {
};

// A field over a value the test owns, as an application would keep it: every input
// message replaces the value.
struct Field : test::Gui {
    std::string value;
    int submits { 0 };
    bool enabled { true };
    bool takes_lines { false };
    std::vector<std::string> pasted_lines;
    // An owner that puts the first pasted line in place of the selection, as the map's
    // name field does.
    bool answers_lines { false };
    kit::Simulator sim { [this] { return view(); }, { 300, 40 }, test::text_theme() };

    static constexpr float LEFT = 5;
    static constexpr float MIDDLE = 15;

    kit::Element view()
    {
        auto input = kit::widget::text_input("Type here", value).id(kit::core::Id("field")).on_submit(Submitted {});
        if (takes_lines)
            input = std::move(input).on_paste_lines([](kit::widget::PastedLines p) { return kit::core::AnyMessage(std::move(p)); });
        if (enabled)
            return std::move(input).on_input([](std::string s) { return kit::core::AnyMessage(std::move(s)); });
        return input;
    }

    // What came out goes into the state, as update would do.
    std::vector<std::string> apply()
    {
        std::vector<std::string> inputs;
        for (auto& m : sim.take_messages()) {
            if (m.type() == typeid(Submitted))
                ++submits;
            else if (m.type() == typeid(kit::widget::PastedLines)) {
                auto const p = std::any_cast<kit::widget::PastedLines>(m);
                pasted_lines.push_back(p.text);
                if (answers_lines)
                    value = p.value.substr(0, p.from) + p.text.substr(0, p.text.find('\n')) + p.value.substr(p.to);
            }
            else
                inputs.push_back(value = std::any_cast<std::string>(m));
        }
        return inputs;
    }

    Status key(KeyPressed k)
    {
        Status const s = sim.key(std::move(k));
        apply();
        return s;
    }
    void type(std::string const& text)
    {
        for (char c : text)
            key(typed(std::string(1, c)));
    }
    float x_after(std::string_view prefix) { return LEFT + text::measure_line(prefix, {}, 16); }
    void focus()
    {
        sim.click({ 290, MIDDLE });
        apply();
    }
};

}

TEST_F(Field, TypingPublishesTheWholeNewTextAndEnterSubmits)
{
    focus();
    type("ab");
    EXPECT_EQ(value, "ab");
    key(typed("ü"));
    EXPECT_EQ(value, "abü");
    key(named(Named::Backspace));
    EXPECT_EQ(value, "ab");
    key(named(Named::Enter));
    EXPECT_EQ(submits, 1);
    // AltGr, which Windows reports as Ctrl+Alt, types its character.
    auto at_sign = typed("@");
    at_sign.key = Key::of(std::string("q"));
    at_sign.modifiers.bits = Modifiers::CTRL | Modifiers::ALT;
    key(at_sign);
    EXPECT_EQ(value, "ab@");
}

TEST_F(Field, ShiftArrowsSelectAndTheClipboardKeysCopyCutAndPaste)
{
    for (auto const& keys : test::clipboard_key_sets()) {
        SCOPED_TRACE(keys.name);
        value = "hello world";
        sim.advance(std::chrono::seconds(1));
        focus();
        key(named(Named::ArrowLeft, Modifiers::SHIFT | Modifiers::CTRL));
        key(keys.copy);
        EXPECT_EQ(sim.clipboard().read(), "world");
        key(named(Named::Home));
        key(named(Named::ArrowRight, Modifiers::SHIFT));
        key(named(Named::ArrowRight, Modifiers::SHIFT));
        key(keys.cut);
        EXPECT_EQ(value, "llo world");
        EXPECT_EQ(sim.clipboard().read(), "he");
        key(named(Named::End));
        sim.clipboard().write("two\nlines");
        key(keys.paste);
        EXPECT_EQ(value, "llo worldtwo lines");
        key(ctrl('a'));
        type("x");
        EXPECT_EQ(value, "x");
    }
}

// Ctrl+Z takes the field's own edits back, a run of typing at a time, and Ctrl+Y or
// Ctrl+Shift+Z brings them again; with nothing left it does nothing and keeps the key
// from the document behind; a value the application puts in starts afresh.
TEST_F(Field, CtrlZUndoesTheFieldsOwnEdits)
{
    auto ctrl_shift_z = ctrl('z');
    ctrl_shift_z.modifiers.bits |= Modifiers::SHIFT;
    focus();
    type("abc");
    key(named(Named::Backspace));
    EXPECT_EQ(value, "ab");
    key(ctrl('z'));
    EXPECT_EQ(value, "abc");
    key(ctrl('z'));
    EXPECT_EQ(value, "");
    EXPECT_EQ(key(ctrl('z')), Status::Captured);
    EXPECT_EQ(value, "");
    key(ctrl('y'));
    EXPECT_EQ(value, "abc");
    key(ctrl_shift_z);
    EXPECT_EQ(value, "ab");
    // Typing somewhere else is a step of its own, and a new edit ends the redo.
    key(named(Named::Home));
    type("xy");
    EXPECT_EQ(value, "xyab");
    key(ctrl('z'));
    EXPECT_EQ(value, "ab");
    type("q");
    key(ctrl('y'));
    EXPECT_EQ(value, "qab");
    // A cut and a paste are steps too.
    key(ctrl('a'));
    key(ctrl('x'));
    key(ctrl('v'));
    key(ctrl('v'));
    EXPECT_EQ(value, "qabqab");
    key(ctrl('z'));
    EXPECT_EQ(value, "qab");
    key(ctrl('z'));
    EXPECT_EQ(value, "");
    key(ctrl('z'));
    EXPECT_EQ(value, "qab");

    value = "from the application";
    key(ctrl('z'));
    EXPECT_EQ(value, "from the application");
}

// The arrows go the way they point on the screen: a Hebrew name starts at the right,
// so Left walks into it and Right back towards its start.
TEST_F(Field, ArrowsGoTheWayTheyPointInRightToLeftText)
{
    value = "\u05E9\u05DC\u05D5\u05DD abc";
    focus();
    key(named(Named::Home));
    key(named(Named::ArrowLeft));
    key(named(Named::ArrowLeft));
    type("x");
    EXPECT_EQ(value, "\u05E9\u05DCx\u05D5\u05DD abc");
    key(named(Named::ArrowRight));
    key(named(Named::ArrowRight));
    type("y");
    EXPECT_EQ(value, "\u05E9y\u05DCx\u05D5\u05DD abc");
    key(named(Named::End));
    key(named(Named::ArrowRight));
    type("z");
    EXPECT_EQ(value, "\u05E9y\u05DCx\u05D5\u05DD abzc");
    // By word as well: Ctrl+Left from the start goes on past the Hebrew word, Ctrl+Right
    // from the end goes back to the last word's start.
    value = "\u05E9\u05DC\u05D5\u05DD abc";
    key(named(Named::Home));
    key(named(Named::ArrowLeft, Modifiers::CTRL));
    type("x");
    EXPECT_EQ(value, "\u05E9\u05DC\u05D5\u05DDx abc");
    key(named(Named::End));
    key(named(Named::ArrowRight, Modifiers::CTRL));
    type("y");
    EXPECT_EQ(value, "\u05E9\u05DC\u05D5\u05DDx yabc");
}

// A field that hands on pasted lines takes text of one line itself, and gives text of
// several lines (a line break at its end aside) to its owner whole.
TEST_F(Field, PastedLinesGoToTheirOwnerWhole)
{
    takes_lines = true;
    value = "ab";
    focus();
    sim.clipboard().write("one line\n");
    key(ctrl('v'));
    EXPECT_EQ(value, "abone line ");
    sim.clipboard().write("two\nlines");
    key(ctrl('v'));
    EXPECT_EQ(value, "abone line ");
    EXPECT_EQ(pasted_lines, std::vector<std::string> { "two\nlines" });
}

// Every line break is pasted as a line feed: a one-line field makes a space of it, a
// field that hands on lines gives them to its owner.
TEST_F(Field, EveryLineBreakIsPastedAsALineFeed)
{
    for (char const* pasted : { "F1\nF2", "F1\r\nF2", "F1\rF2", "F1\u2028F2", "F1\u2029F2" }) {
        SCOPED_TRACE(pasted);
        takes_lines = false;
        value.clear();
        focus();
        sim.clipboard().write(pasted);
        key(ctrl('v'));
        EXPECT_EQ(value, "F1 F2");
        takes_lines = true;
        pasted_lines.clear();
        value.clear();
        focus();
        key(ctrl('v'));
        EXPECT_EQ(pasted_lines, std::vector<std::string> { "F1\nF2" });
    }
}

// Whichever way lines reach the field, the owner gets them with the selection they
// replace, and when it puts text there the caret follows that text, so typing goes on
// after it.
TEST_F(Field, TheCaretFollowsWhatTheOwnerMadeOfPastedLines)
{
    struct Case {
        char const* name;
        bool by_input_method;
        bool select_word; // else the caret stands before "cd"
        char const* typed_after;
    };
    Case const cases[] = {
        { "Ctrl+V at the caret", false, false, "ab P1zzcd" },
        { "Ctrl+V over a selection", false, true, "ab P1zz" },
        { "an input method's commit", true, false, "ab P1zzcd" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        takes_lines = answers_lines = true;
        pasted_lines.clear();
        value = "ab cd";
        focus();
        key(named(Named::End));
        key(named(Named::ArrowLeft, Modifiers::CTRL));
        if (c.select_word)
            key(named(Named::End, Modifiers::SHIFT));
        std::string const text = "P1\nP2\n";
        if (c.by_input_method) {
            sim.event(kit::core::ime::Commit { text });
            apply();
        } else {
            sim.clipboard().write(text);
            key(ctrl('v'));
        }
        EXPECT_EQ(pasted_lines, std::vector<std::string> { text });
        type("zz");
        EXPECT_EQ(value, c.typed_after);
    }
}

TEST_F(Field, WordMovesAndWordDeletionFollowWordBoundaries)
{
    value = "one, two  three";
    focus();
    key(named(Named::ArrowLeft, Modifiers::CTRL));
    key(named(Named::ArrowLeft, Modifiers::CTRL));
    key(named(Named::Backspace, Modifiers::CTRL));
    EXPECT_EQ(value, "two  three");
    key(named(Named::ArrowRight, Modifiers::CTRL));
    key(named(Named::Delete, Modifiers::CTRL));
    EXPECT_EQ(value, "two");
}

TEST_F(Field, MouseSelectsByDragDoubleClickAndShiftClick)
{
    value = "hello world";
    sim.move_to({ x_after("he") + 0.5f, MIDDLE });
    sim.press(Button::Left);
    sim.move_to({ x_after("hello w") + 0.5f, MIDDLE });
    sim.release(Button::Left);
    key(ctrl('c'));
    EXPECT_EQ(sim.clipboard().read(), "llo w");

    sim.advance(std::chrono::seconds(1));
    sim.click({ x_after("hello wo") + 0.5f, MIDDLE });
    sim.click({ x_after("hello wo") + 0.5f, MIDDLE });
    key(ctrl('c'));
    EXPECT_EQ(sim.clipboard().read(), "world");

    sim.advance(std::chrono::seconds(1));
    sim.click({ x_after("h") + 0.5f, MIDDLE });
    sim.event(kit::core::keyboard::ModifiersChanged { { Modifiers::SHIFT } });
    sim.advance(std::chrono::seconds(1));
    sim.click({ x_after("hell") + 0.5f, MIDDLE });
    key(ctrl('c'));
    EXPECT_EQ(sim.clipboard().read(), "ell");
}

TEST_F(Field, FocusedFieldCapturesOnlyTheKeysItEdits)
{
    struct Case {
        char const* name;
        KeyPressed key;
        Status expected;
    };
    Case const cases[] = {
        { "Tab", named(Named::Tab), Status::Ignored },
        { "ArrowUp", named(Named::ArrowUp), Status::Ignored },
        { "ArrowDown", named(Named::ArrowDown), Status::Ignored },
        { "ArrowLeft", named(Named::ArrowLeft), Status::Captured },
        { "ArrowRight", named(Named::ArrowRight), Status::Captured },
        { "Home", named(Named::Home), Status::Captured },
        { "Backspace", named(Named::Backspace), Status::Captured },
        { "Ctrl+A", ctrl('a'), Status::Captured },
        { "Ctrl+C", ctrl('c'), Status::Captured },
        { "Ctrl+Z", ctrl('z'), Status::Captured },
        // The rest are the key bindings': Ctrl+P opens the palette, F3 finds the next match.
        { "Ctrl+S", ctrl('s'), Status::Ignored },
        { "Ctrl+P", ctrl('p'), Status::Ignored },
        { "F3", named(kit::core::keyboard::function_key(3)), Status::Ignored },
        { "PageDown", named(Named::PageDown), Status::Ignored },
        { "letter", typed("q"), Status::Captured },
    };
    focus();
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(key(c.key), c.expected);
    }
    EXPECT_EQ(value, "q");
}

TEST_F(Field, EscapeIsCapturedAndDropsTheFocus)
{
    focus();
    EXPECT_EQ(key(named(Named::Escape)), Status::Captured);
    EXPECT_EQ(key(typed("a")), Status::Ignored);
    EXPECT_EQ(value, "");
    // A press elsewhere drops it too.
    focus();
    EXPECT_EQ(key(typed("a")), Status::Captured);
    sim.move_to({ 150, 200 });
    sim.press(Button::Left);
    EXPECT_EQ(key(typed("b")), Status::Ignored);
    EXPECT_EQ(value, "a");
}

TEST_F(Field, InputMethodShowsThePreeditAtTheCaretAndCommitsIntoTheValue)
{
    value = "ab";
    focus();
    sim.frame();
    ASSERT_TRUE(sim.input_method());
    EXPECT_TRUE(sim.input_method()->enabled);
    float const caret_x = sim.input_method()->caret.x;
    EXPECT_NEAR(caret_x, x_after("ab"), 0.01);

    sim.event(kit::core::ime::Preedit { "にほ", std::nullopt });
    EXPECT_TRUE(apply().empty());
    sim.frame();
    EXPECT_EQ(sim.input_method()->preedit, "にほ");
    EXPECT_GT(sim.input_method()->caret.x, caret_x);

    sim.event(kit::core::ime::Commit { "日本" });
    apply();
    sim.event(kit::core::ime::Preedit {});
    EXPECT_EQ(value, "ab日本");
    sim.frame();
    EXPECT_EQ(sim.input_method()->preedit, "");

    // Unfocused, the field reports no input method.
    key(named(Named::Escape));
    sim.frame();
    EXPECT_FALSE(sim.input_method());
}

TEST_F(Field, CaretBlinksEveryHalfSecondFromTheLastMove)
{
    focus();
    sim.frame();
    auto const first = sim.redraw_request();
    ASSERT_EQ(first.kind, kit::RedrawRequest::Kind::At);
    EXPECT_EQ(first.at - sim.now(), std::chrono::milliseconds(500));
    sim.advance(std::chrono::milliseconds(700));
    sim.frame();
    EXPECT_EQ(sim.redraw_request().at - sim.now(), std::chrono::milliseconds(300));
}

TEST_F(Field, OperationsFocusSelectAllAndAnswerTheFocusQuery)
{
    value = "abc";
    auto run = [&](kit::core::Operation& op) {
        kit::UserInterface ui(view(), sim.tree(), { 300, 40 });
        ui.operate(op);
        return op.output();
    };
    auto const query = [&] {
        auto op = kit::core::operation::focus_state(kit::core::Id("field"), [](kit::core::FocusState s) { return kit::core::AnyMessage(s); });
        return std::any_cast<kit::core::FocusState>(*run(*op));
    };
    EXPECT_EQ(query(), kit::core::FocusState::NotFocused);
    run(*kit::core::operation::focus(kit::core::Id("field")));
    EXPECT_EQ(query(), kit::core::FocusState::Focused);
    type("d");
    EXPECT_EQ(value, "abcd");
    run(*kit::core::operation::select_all(kit::core::Id("field")));
    type("e");
    EXPECT_EQ(value, "e");
    run(*kit::core::operation::unfocus());
    EXPECT_EQ(query(), kit::core::FocusState::NotFocused);
}

TEST_F(Field, WithoutAnInputMessageTheFieldTakesNoFocus)
{
    enabled = false;
    focus();
    EXPECT_EQ(key(typed("a")), Status::Ignored);
    EXPECT_EQ(value, "");
    sim.move_to({ 100, MIDDLE });
    EXPECT_EQ(sim.interaction(), kit::Interaction::Idle);
}

TEST_F(Field, KeysBeforeTheNextViewEditOnFromWhatWasPublished)
{
    focus();
    // Two keys in one batch, before the application saw the first.
    kit::core::Event const keys[] = { typed("a"), typed("b") };
    std::vector<kit::core::AnyMessage> messages;
    kit::MemoryClipboard clipboard;
    kit::Shell shell(messages, clipboard);
    kit::UserInterface ui(view(), sim.tree(), { 300, 40 });
    ui.update(keys, sim.cursor(), shell);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(std::any_cast<std::string>(messages[1]), "ab");
}

// The application answers each input `lag` keys late, and the view is built again
// after every key, from the value it holds then, as a slow update makes it.
TEST_F(Field, ASlowUpdateNeitherReordersNorUndoesTheKeys)
{
    for (std::size_t lag : { 1u, 2u, 5u }) {
        SCOPED_TRACE(lag);
        value.clear();
        focus();
        std::vector<std::string> published;
        std::size_t answered = 0;
        for (char c : std::string("task 4994")) {
            sim.key(typed(std::string(1, c)));
            for (auto& m : sim.take_messages())
                published.push_back(std::any_cast<std::string>(m));
            if (published.size() >= answered + lag)
                value = published[answered++];
            sim.frame();
        }
        EXPECT_EQ(published.back(), "task 4994");
        // A value the view hands back older than the typing leaves the typing alone.
        sim.key(typed(" "));
        EXPECT_EQ(sim.take<std::string>(), std::vector<std::string> { "task 4994 " });
        value = "cleared";
        sim.frame();
        sim.key(typed("!"));
        EXPECT_EQ(sim.take<std::string>(), std::vector<std::string> { "cleared!" }) << "a value of the application's own wins";
        sim.key(named(Named::Escape));
    }
}

TEST_F(Field, TextTheApplicationAddsAtTheCaretKeepsTheCaretAfterIt)
{
    struct Case {
        char const* name;
        std::size_t caret_after; // clicks put the caret after this many letters of "ab"; 2 is the end
        char const* typed;
    };
    for (Case c : { Case { "the caret at the end follows the text", 2, "abcdX" }, Case { "a caret inside stays", 1, "aXbcd" } }) {
        SCOPED_TRACE(c.name);
        value = "ab";
        sim.frame();
        sim.click({ x_after(std::string("ab").substr(0, c.caret_after)), MIDDLE });
        apply();
        value = "abc";
        sim.frame();
        value = "abcd";
        sim.frame();
        type("X");
        EXPECT_EQ(value, c.typed);
        sim.key(named(Named::Escape));
    }
}

TEST_F(Field, InsideAScrolledScrollableTheCaretIsReportedWhereItShows)
{
    value = "ab";
    kit::Simulator scrolled([this] {
        return kit::Element(kit::widget::scrollable(kit::widget::column(kit::widget::space(kit::Length(10), kit::Length(100)), view(), kit::widget::space(kit::Length(10), kit::Length(100))).width(kit::Fill))
                                .id(kit::core::Id("scroller"))
                                .height(kit::Length(60)));
    },
        { 300, 60 }, test::text_theme());
    scrolled.move_to({ 100, 30 });
    scrolled.event(kit::core::mouse::WheelScrolled { { kit::core::mouse::ScrollUnit::Pixels, 0, -80 } });
    // The field now lies from y = 20 to 50 on the window.
    scrolled.click({ 100, 35 });
    scrolled.frame();
    ASSERT_TRUE(scrolled.input_method());
    EXPECT_NEAR(scrolled.input_method()->caret.y, 20 + LEFT, 0.5);
}

// At the end of a line the caret is drawn where the next letter goes: at the left of
// text that ends right to left, not at the right edge where Home puts it.
TEST_F(Field, TheCaretAtTheEndOfALineStandsWhereTheNextLetterGoes)
{
    for (auto const& c : test::line_ends()) {
        SCOPED_TRACE(c.name);
        value = c.text;
        focus();
        key(named(Named::Home));
        sim.frame();
        ASSERT_TRUE(sim.input_method());
        float const home = sim.input_method()->caret.x;
        key(named(Named::End));
        sim.frame();
        float const end = sim.input_method()->caret.x;
        if (c.ends_right_to_left) {
            EXPECT_NEAR(end, LEFT, 1);
            EXPECT_GT(home, end + 20);
        } else {
            EXPECT_NEAR(end, x_after(c.text), 1);
        }
    }
}

// A line longer than the field, typed on at its end: the field scrolls so the caret,
// where the next letter goes, and the letters typed stay in sight, whichever way the
// line reads.
TEST_F(Field, TypingAtTheEndOfALongLineKeepsTheCaretInSight)
{
    struct Case {
        char const* name;
        std::string text;
    };
    std::string const long_right_to_left = "\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645 \u0647\u0630\u0627 \u0646\u0635 "
                                           "\u0637\u0648\u064A\u0644 \u062C\u062F\u0627 abc 123 \u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD "
                                           "\u05D5\u05D2\u05DD \u05E2\u05D5\u05D3 \u05D8\u05E7\u05E1\u05D8 \u05D0\u05E8\u05D5\u05DA";
    Case const cases[] {
        { "a long right-to-left line", long_right_to_left },
        { "a long Latin line", "a line of Latin letters well longer than the field is wide, and more" },
        { "a short right-to-left line", "\u05E9\u05DC\u05D5\u05DD" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        value = c.text;
        focus();
        key(named(Named::End));
        // The letters typed stand just left of the caret, in either direction here.
        std::string typed_so_far;
        for (char const letter : std::string("ZQ")) {
            key(typed(std::string(1, letter)));
            typed_so_far += letter;
            sim.frame();
            ASSERT_TRUE(sim.input_method());
            float const x = sim.input_method()->caret.x;
            EXPECT_GE(x, x_after(typed_so_far) - 1) << "after " << typed_so_far;
            EXPECT_LE(x, 300 - LEFT + 1) << "after " << typed_so_far;
        }
        EXPECT_EQ(value, c.text + "ZQ");
    }
}
