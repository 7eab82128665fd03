// The text widgets' own keys (cut, copy, paste, select all) against the keymap: on the
// page, in the source view and in a card's editors, a Ctrl chord that the keymap binds to
// another command goes on to the keymap, so the shortcut shown beside that command runs
// it; a chord bound to the widget's own command, or to nothing, stays the widget's.

#include "view_fixture.hpp"

#include "keymap/keymap.hpp"
#include "kit/simulator.hpp"
#include "kit/widget/text_editor.hpp"
#include "note/doc/editable.hpp"
#include "note/page/page.hpp"
#include "note/view/board/editor_keys.hpp"

#include <functional>
#include <set>

namespace {

namespace kb = kit::core::keyboard;

struct OwnKeys : test::NoteViewTest {
    ~OwnKeys() override { keymap::install(keymap::build({})); }
};

// A press as the desktop sends a Ctrl chord: the key as the layout names it, the
// shifted one with Shift, no text.
kb::KeyPressed press_of(keymap::Chord const& chord)
{
    kb::KeyPressed k;
    std::string const c(1, static_cast<char>(chord.character));
    bool const shift = chord.modifiers & keymap::modifier::SHIFT;
    k.key = kb::Key::of(c);
    k.modified_key = kb::Key::of(shift && c[0] >= 'a' && c[0] <= 'z' ? std::string(1, static_cast<char>(c[0] - 'a' + 'A')) : c);
    k.modifiers.bits = kb::Modifiers::CTRL | (shift ? kb::Modifiers::SHIFT : 0) | (chord.modifiers & keymap::modifier::ALT ? kb::Modifiers::ALT : 0);
    return k;
}

// Whether the road's widget, focused with a word selected, keeps the press for itself.
using Road = std::function<bool(kb::KeyPressed)>;

bool on_the_page(kb::KeyPressed press)
{
    auto doc = note::doc::Doc::create({ "/tmp/own-keys-test.md", "one word here\n", {} });
    note::doc::DocView view;
    kit::Simulator sim(
        [&] {
            note::page::Page page(doc.model);
            page.anchor = { 0, 4 };
            page.caret = { 0, 8 };
            return kit::Element(std::move(page));
        },
        { 700, 400 }, test::kit_theme());
    sim.frame();
    sim.click({ 60, 20 });
    sim.take_messages();
    return sim.key(std::move(press)) == kit::Status::Captured;
}

Road in_an_editor(keymap::ContextSet where)
{
    return [where](kb::KeyPressed press) {
        kit::core::editor::Content content("one word here");
        content.select({ 0, 4 }, { 0, 8 });
        kit::Simulator sim(
            [&] {
                return kit::Element(kit::widget::TextEditor(content).key_binding(note::view::board::editor_key_binding(where)).on_action([](auto) {
                    return kit::core::AnyMessage(0);
                }));
            },
            { 700, 400 }, test::kit_theme());
        sim.frame();
        sim.click({ 300, 10 });
        content.select({ 0, 4 }, { 0, 8 });
        sim.take_messages();
        return sim.key(std::move(press)) == kit::Status::Captured;
    };
}

}

TEST_F(OwnKeys, EveryCtrlChordTheKeymapBindsToAnotherCommandGoesOnToTheKeymap)
{
    std::set<std::string_view> const own { "cut", "copy", "paste", "select-all" };
    struct Keymap {
        char const* name;
        char const* json; // over the defaults
    };
    Keymap const keymaps[] {
        { "the defaults", "[]" },
        { "the widgets' own chords bound in a note",
            R"([{"context": "note", "bindings": {"ctrl-x": "show-todos", "ctrl-c": "toggle-sidebar", "ctrl-v": "settings", "ctrl-a": "show-graph"}}])" },
        { "the widgets' own chords bound everywhere", R"([{"bindings": {"ctrl-shift-v": "show-todos", "ctrl-a": "new-tab"}}])" },
    };
    struct Place {
        char const* name;
        keymap::ContextSet set;
        Road road;
    };
    keymap::ContextSet const source = keymap::pane_contexts({ .has_note = true, .shows_source = true });
    keymap::ContextSet const card = keymap::pane_contexts({ .has_note = true, .is_board = true });
    Place const places[] {
        { "page", keymap::pane_contexts({ .has_note = true, .note_takes_typing = true }), on_the_page },
        { "source view", source, in_an_editor(source) },
        { "card editor", card, in_an_editor(card) },
    };
    for (Keymap const& k : keymaps) {
        keymap::install(keymap::load(std::string_view(k.json)));
        auto const installed = keymap::current();
        for (auto const& binding : installed->bindings()) {
            if (binding.keys.size() != 1 || binding.keys.front().named || !(binding.keys.front().modifiers & keymap::modifier::CTRL)
                || binding.action.is_none())
                continue;
            for (Place const& place : places) {
                // Only the binding in force there.
                if (!binding.holds_in(place.set) || !(installed->resolve(binding.keys, place.set).action == binding.action))
                    continue;
                SCOPED_TRACE(::testing::Message() << k.name << ", " << place.name << ": " << keymap::display_keys(binding.keys) << " for "
                                                  << binding.action.name());
                bool const kept = place.road(press_of(binding.keys.front()));
                if (own.contains(binding.action.name()))
                    EXPECT_TRUE(kept) << "the widget left its own key to the keymap";
                else
                    EXPECT_FALSE(kept) << "the widget's own key took the press from the keymap";
            }
        }
    }
}
