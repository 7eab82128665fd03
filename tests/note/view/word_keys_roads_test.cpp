// The word keys (Ctrl+Backspace, Ctrl+Delete, Ctrl+Left, Ctrl+Right) on every road that
// edits text: the page, the source view, a card's details and a one-line field (names,
// find bars, pickers). From the start, the middle of a word and the end of a line, each
// takes the same word by the same rule.

#include "view_fixture.hpp"

#include "kit/simulator.hpp"
#include "kit/text_keys.hpp"
#include "kit/widget/text_editor.hpp"
#include "kit/widget/text_input.hpp"
#include "note/doc/editable.hpp"
#include "note/edit/delete.hpp"
#include "note/markdown.hpp"
#include "note/page/message.hpp"
#include "note/page/page.hpp"
#include "note/view/board/editor_keys.hpp"

#include <functional>

namespace {

namespace kb = kit::core::keyboard;
using kb::Named;

// What a press leaves behind. Text and caret are compared as one value, so a road that deletes the
// right word but leaves the caret elsewhere still fails.
struct Result {
    std::string text;
    std::size_t caret;
    bool operator==(Result const&) const = default;
};

// Lets gtest print both halves of a mismatch, as in "alpha ta, gamma" caret 6, with the quotes
// showing spaces at either end.
std::ostream& operator<<(std::ostream& out, Result const& r) { return out << '"' << r.text << "\" caret " << r.caret; }

using Road = std::function<Result(std::string const& line, std::size_t caret, kb::KeyPressed)>;

// The page only reports what a press asks for, so this road does the edit itself: it sends the
// press, then applies each message to the model and to `at`. `line` has to parse into a single
// block, because only the first block's text is returned.
Result on_the_page(std::string const& line, std::size_t caret, kb::KeyPressed press)
{
    note::doc::DocModel model = note::markdown::parse(line + "\n");
    note::doc::DocPos at { 0, caret };
    kit::Simulator sim(
        [&] {
            note::page::Page page(model);
            page.anchor = page.caret = at;
            return kit::Element(std::move(page));
        },
        { 700, 400 }, test::kit_theme());
    sim.frame();
    sim.click({ 600, 20 });
    // Drops what the click sent. A Select left over from it would move `at` away from the caret
    // under test.
    sim.take_messages();
    sim.key(std::move(press));
    for (auto const& m : sim.take<note::page::PageMessage>()) {
        using Kind = note::page::PageMessage::Kind;
        // The arrow keys change no text; the caret they reach comes back in a selection message.
        if (m.kind == Kind::Select || m.kind == Kind::SelectAndReveal)
            at = m.caret;
        if (m.kind != Kind::Edit)
            continue;
        // The page and the edit functions each have their own DeleteUnit. Whatever is not Word
        // becomes Grapheme, so a page that lost the Ctrl would delete one character and fail the
        // row.
        auto const unit = m.edit.unit == note::page::DeleteUnit::Word ? note::edit::DeleteUnit::Word : note::edit::DeleteUnit::Grapheme;
        if (m.edit.kind == note::page::PageEdit::Kind::Backspace)
            at = note::edit::delete_backward(model, note::doc::DocSelection::at(at), unit);
        else if (m.edit.kind == note::page::PageEdit::Kind::Delete)
            at = note::edit::delete_forward(model, note::doc::DocSelection::at(at), unit).caret;
    }
    return { model.blocks.front()->text, std::size_t(at.offset) };
}

// The note's text editors: what the key binding makes of the press, done to the content.
Road in_an_editor(keymap::ContextSet where)
{
    // `where` is captured by value, since the road is called after in_an_editor has returned.
    return [where](std::string const& line, std::size_t caret, kb::KeyPressed press) {
        kit::core::editor::Content content(line);
        content.move_to({ 0, caret });
        kit::widget::text_editor::KeyPress const key { press.key, press.modifiers, press.text };
        // Only a Perform binding is carried out. A press bound to nothing, or to another kind,
        // leaves text and caret as they were.
        if (auto const binding = note::view::board::editor_key_binding(where)(key); binding && binding->kind == kit::widget::text_editor::Binding::Kind::Perform)
            content.perform(binding->action);
        return Result { content.text(), content.cursor().column };
    };
}

// The field shows no caret to a test: a letter typed tells where it stands, and
// Backspace takes it out again.
Result in_a_field(std::string const& line, std::size_t caret, kb::KeyPressed press)
{
    // The field is rebuilt from `value`, so each text it reports must be stored here before the
    // next key.
    std::string value = line;
    kit::Simulator sim([&] { return kit::widget::text_input("", value).on_input([](std::string s) { return kit::core::AnyMessage(std::move(s)); }); },
        { 600, 40 }, test::text_theme());
    auto key = [&](kb::KeyPressed k) {
        sim.key(std::move(k));
        for (auto& m : sim.take_messages())
            value = std::any_cast<std::string>(m);
    };
    sim.click({ 300, 15 });
    // Home gives a known start wherever the click put the caret; the steps to the right count from
    // there.
    key(test::named(Named::Home));
    for (std::size_t i = 0; i < caret; ++i)
        key(test::named(Named::ArrowRight));
    key(std::move(press));
    // Copied before the marker goes in, so the result never holds the '|'.
    std::string const text = value;
    key(test::typed("|"));
    // The marker's index is the caret: after Ctrl+Backspace at 17 the value is "alpha beta, |",
    // which gives 12. The line must hold no '|' of its own.
    std::size_t const at = value.find('|');
    return { text, at };
}

struct WordKeysRoads : test::NoteViewTest { };

}

TEST_F(WordKeysRoads, EveryTextPlaceTakesTheSameWord)
{
    struct Place {
        char const* name;
        Road road;
    };
    Place const places[] {
        { "page", on_the_page },
        { "source view", in_an_editor(keymap::pane_contexts({ .has_note = true, .shows_source = true })) },
        { "card details", in_an_editor(keymap::pane_contexts({ .has_note = true, .is_board = true })) },
        { "one-line field", in_a_field },
    };
    // "alpha" covers 0 to 5, "beta" 6 to 10, the comma is at 10 and "gamma" covers 12 to 17.
    std::string const line = "alpha beta, gamma";
    struct Case {
        char const* where;
        std::size_t caret;
        Named key;
        Result after;
    };
    // A word key first passes spaces and punctuation, then one run of letters. Backspace at 11
    // passes the comma and takes "beta", leaving two spaces; Delete at 10 takes ", gamma". Inside
    // a word only the part on the key's side goes: at 8, Backspace takes "be" and Delete takes
    // "ta".
    Case const cases[] {
        { "end", 17, Named::Backspace, { "alpha beta, ", 12 } },
        { "middle", 8, Named::Backspace, { "alpha ta, gamma", 6 } },
        { "after punctuation", 11, Named::Backspace, { "alpha  gamma", 6 } },
        { "start", 0, Named::Backspace, { line, 0 } },
        { "start", 0, Named::Delete, { " beta, gamma", 0 } },
        { "middle", 8, Named::Delete, { "alpha be, gamma", 8 } },
        { "before punctuation", 10, Named::Delete, { "alpha beta", 10 } },
        { "end", 17, Named::Delete, { line, 17 } },
        { "middle", 8, Named::ArrowLeft, { line, 6 } },
        { "end", 17, Named::ArrowLeft, { line, 12 } },
        { "start", 0, Named::ArrowRight, { line, 5 } },
        { "before punctuation", 10, Named::ArrowRight, { line, 17 } },
    };
    for (Place const& place : places)
        for (Case const& c : cases) {
            SCOPED_TRACE(::testing::Message() << place.name << ": Ctrl+" << (c.key == Named::Backspace ? "Backspace" : c.key == Named::Delete ? "Delete" : c.key == Named::ArrowLeft ? "Left" : "Right")
                                              << " at the " << c.where << " (" << c.caret << ")");
            EXPECT_EQ(place.road(line, c.caret, test::named(c.key, kb::Modifiers::CTRL)), c.after);
        }
}
