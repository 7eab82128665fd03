// Key presses in a window resolved to what they do in the focused pane: under the
// pane's contexts, with sequences waiting for their next key, and typed text.

#include "app/state/app.hpp"
#include "app/context_menu/model/items.hpp"
#include "app/sidebar/model/message.hpp"
#include "app/base/msg/escape_pressed.hpp"
#include "app/base/msg/key_pressed.hpp"
#include "app/base/msg/key_sequence_timeout.hpp"
#include "app/base/msg/pane.hpp"
#include "app/whats_new/model/whats_new.hpp"
#include "app/whats_new/modal.hpp"
#include "app/context_menu/menus.hpp"
#include "../app_driver.hpp"
#include "keymap/keymap.hpp"
#include "note/board/model.hpp"
#include "note/message.hpp"
#include "mindmap/editor/message.hpp"
#include "note/doc/editable.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <functional>

namespace {

using app::App;
using app::PaneAddress;
namespace kb = kit::core::keyboard;
using test::press_of;

// A window whose pane shows a map with its main topic selected.
struct KeysFixture {
    App app;
    PaneAddress address;
    // Empty until a test sets it. It changes just the answer to focus queries; no widget exists
    // here that really holds the keyboard.
    std::optional<kit::core::Id> focused;

    KeysFixture()
    {
        app.settings.onboarded = true;
        auto [a, open] = app.open_window(app::Pane::of_map(mindmap::Map::from_main_topic("root"), std::nullopt, std::nullopt), app::WindowPlacement::Centred);
        (void)std::move(open);
        address = a;
        // Set by hand, as no window system is there to report which window has the focus.
        app.focused_window = a.window;
        auto& map = app.pane(address)->map;
        // The focused node and the selection are separate fields, so both are pointed at the main
        // topic before a key is pressed.
        map.focused = map.map.main_topic();
        map.selected = { map.map.main_topic() };
    }
    // The installed keymap outlives the app, so it is put back for the tests that follow. Tests
    // install their own after building the fixture, and this runs even when a failed assertion
    // ends the test early.
    ~KeysFixture() { keymap::install(keymap::build({})); }

    // Presses the key; true when the press left a sequence waiting for its timeout.
    // The toolkit's focus queries are answered with `focused`, the field that holds the
    // keyboard, when there is one.
    bool press(std::string_view key)
    {
        // While a sequence waits, the toolkit holds the key back from the widgets.
        auto task = app.update(app::Message(app::msg::KeyPressed { address.window, { press_of(key), press_of(key).text, app.keys.holds_keys() } }));
        // The probe lets the test see what the task would do, so a wait shows up as a Sleep
        // without time passing.
        test::TaskProbe probe(std::move(task));
        bool const waits = probe.count<kit::core::task::Sleep>() > 0;
        // Sends on what the press led to, except the timeout of a sequence. Sent at once, that
        // message would end the sequence before the test could press its next key; tests about the
        // timeout send it themselves.
        for (auto& m : probe.messages(focused))
            if (m.kind() != app::MessageKind::KeySequenceTimeout)
                test::send(app, std::move(m));
        return waits;
    }

    // "2 nodes, 1 under root, renaming \"q\"".
    std::string state() const
    {
        auto const& map = app.pane(address)->map;
        std::size_t live = 0;
        // Ids run over slots, and a slot need not hold a live node. A node added by Tab and
        // dropped by Escape must not be counted.
        for (mindmap::NodeId id = 0; id < map.map.slot_count(); ++id)
            live += map.map.is_live(id);
        auto out = std::to_string(live) + " nodes, " + std::to_string(map.map.node(map.map.main_topic()).children.size()) + " under root";
        // The text is read from the node under rename itself, so this shows what has been typed so
        // far and not the name from before.
        if (map.rename)
            out += ", renaming \"" + map.map.node(map.rename->node).text + "\"";
        return out;
    }
};

TEST(Keys, PressesRunTheirBindingsUnderThePanesContexts)
{
    struct Case {
        char const* name;
        char const* keymap_json; // user sections over the defaults; none: the defaults
        std::vector<char const*> keys;
        char const* expected;
    };
    // Here "g" is a whole binding and also the start of "g g", so after one "g" the app cannot yet
    // tell which is meant and has to wait.
    char const* const sequence = R"([{"context": "map", "bindings": {"g": "add-child", "g g": "undo"}}])";
    // In the ctrl-z case, the first Tab is taken back by Escape and the second is left in its
    // rename, so the undo brings 2 nodes down to 1. In the broken-off sequence, "h" does not
    // continue "g": add-child runs first and opens a rename, and then "h" is typed into it.
    Case const cases[] = {
        { "tab adds a child and opens its rename", nullptr, { "tab" }, "2 nodes, 1 under root, renaming \"\"" },
        { "a letter starts renaming the selected node with it", nullptr, { "q" }, "1 nodes, 0 under root, renaming \"q\"" },
        { "letters that reach the application before the rename's field has the focus go into the name", nullptr,
            { "q", "u", "i", "t" }, "1 nodes, 0 under root, renaming \"quit\"" },
        { "enter while renaming adds nothing", nullptr, { "tab", "enter" }, "2 nodes, 1 under root, renaming \"\"" },
        { "escape drops the rename of a new node", nullptr, { "tab", "escape" }, "1 nodes, 0 under root" },
        { "ctrl-z undoes through the app-wide road", nullptr, { "tab", "escape", "tab", "ctrl-z" }, "1 nodes, 0 under root" },
        { "a null binding takes the keys away", R"([{"bindings": {"tab": null}}])", { "tab" }, "1 nodes, 0 under root" },
        { "a letter recorded for an action still renames the selected node", R"([{"context": "!typing", "bindings": {"q": "add-child"}}])",
            { "q", "u" }, "1 nodes, 0 under root, renaming \"qu\"" },
        { "a sequence's prefix waits and runs nothing", sequence, { "g" }, "1 nodes, 0 under root" },
        { "a broken-off sequence runs its prefix's binding, and the breaking key goes to what that opened", sequence, { "g", "h" },
            "2 nodes, 1 under root, renaming \"h\"" },
        { "the Control key pressed again between the chords of a sequence leaves it waiting",
            R"([{"context": "map", "bindings": {"ctrl-k ctrl-t": "add-child"}}])", { "ctrl-k", "control", "ctrl-t" },
            "2 nodes, 1 under root, renaming \"\"" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case, so neither nodes nor bindings carry over: the destructor of
        // the last one has put the default keymap back.
        KeysFixture fixture;
        // Comes after the fixture, whose destructor undoes the installation.
        if (c.keymap_json)
            keymap::install(keymap::load(std::string_view(c.keymap_json)));
        for (auto const* key : c.keys)
            fixture.press(key);
        EXPECT_EQ(fixture.state(), c.expected);
    }
}

// A key whose command has nothing to do in a map (the palette offers it only in notes)
// says so in the map, and the keys typed on after it, meant for what it would have
// opened, neither rename the node, add one nor delete it; an arrow or another chord
// with Ctrl gives the map its keys back.
TEST(Keys, ACommandWithNothingToDoInAMapHoldsTheKeysAfterIt)
{
    struct Case {
        char const* name;
        char const* keymap_json; // user sections over the defaults; none: the defaults
        std::vector<char const*> keys;
        char const* expected;
        char const* notice; // null: none
    };
    // The command's title is part of the sentence, ending in the single ellipsis character and not
    // in three dots.
    char const* const said = "Markdown Commands\u2026 has nothing to do in a map.";
    // In the arrow case "x" is swallowed and "q" is not, so the name reads "q" and not "xq". In
    // the first case Enter would otherwise add a node and Backspace delete one. The last case
    // checks that a command the map does have leaves no notice.
    Case const cases[] = {
        { "typing after it", nullptr, { "ctrl-shift-p", "b", "o", "l", "d", "enter", "backspace" }, "1 nodes, 0 under root", said },
        { "another note command", nullptr, { "ctrl-shift-x", "q", "tab" }, "1 nodes, 0 under root",
            "Strikethrough has nothing to do in a map." },
        { "run at the end of a sequence", R"([{"bindings": {"ctrl-k ctrl-p": "markdown-commands"}}])", { "ctrl-k", "ctrl-p", "q" },
            "1 nodes, 0 under root", said },
        { "an arrow gives the keys back", nullptr, { "ctrl-shift-p", "x", "up", "q" }, "1 nodes, 0 under root, renaming \"q\"", said },
        { "a chord with ctrl gives the keys back", nullptr, { "ctrl-shift-p", "x", "ctrl-0", "q" }, "1 nodes, 0 under root, renaming \"q\"", said },
        { "a command the map has runs", nullptr, { "tab" }, "2 nodes, 1 under root, renaming \"\"", nullptr },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh app for each case, as both the notice and the holding back of keys would
        // otherwise last into the next one.
        KeysFixture fixture;
        if (c.keymap_json)
            keymap::install(keymap::load(std::string_view(c.keymap_json)));
        for (auto const* key : c.keys)
            fixture.press(key);
        EXPECT_EQ(fixture.state(), c.expected);
        auto const& notice = fixture.app.pane(fixture.address)->map.notice;
        // The notice is still there after an arrow or a Ctrl chord gave the keys back. A null
        // pointer has to become an empty optional here, since a string cannot be built from null.
        EXPECT_EQ(notice, c.notice ? std::optional<std::string>(c.notice) : std::nullopt);
    }
}

TEST(Keys, ASequenceWaitsOneTimeoutAndOnlyTheLatestCounts)
{
    KeysFixture f;
    auto& app = f.app;
    auto press = [&](char const* key) { return f.press(key); };
    auto state = [&] { return f.state(); };
    // Both bindings add nodes, so running the wrong one, or one of them twice, changes the counts.
    keymap::install(keymap::load(std::string_view(R"([{"context": "map", "bindings": {"g": "add-child", "g g": "add-sibling"}}])")));
    EXPECT_TRUE(press("g")) << "the prefix starts the wait";
    // The number of the wait now running. A timeout carries the number it was started with, which
    // is how an old one is told from the current one.
    auto const first = app.keys.pending.generation;
    EXPECT_EQ(state(), "1 nodes, 0 under root");

    // A stale timeout changes nothing; the current one runs the prefix's own binding.
    test::send(app, app::Message(app::msg::KeySequenceTimeout { first - 1 }));
    EXPECT_EQ(state(), "1 nodes, 0 under root");
    // With the right number, the wait ends as if no second key were coming, and "g" alone adds its
    // child.
    test::send(app, app::Message(app::msg::KeySequenceTimeout { first }));
    EXPECT_EQ(state(), "2 nodes, 1 under root, renaming \"\"");
    // The waiting chords must be dropped once the binding has run, or the next key would be read
    // as a continuation of "g".
    EXPECT_TRUE(app.keys.pending.chords.empty());

    // Once the sequence ended, its timeout arriving late does nothing again.
    test::send(app, app::Message(app::msg::KeySequenceTimeout { first }));
    // The same number matched a moment ago. If it still did, a second child would be added and the
    // count would be 3.
    EXPECT_EQ(state(), "2 nodes, 1 under root, renaming \"\"");
}

TEST(Keys, WhatsNewOverTheWindowTakesEveryKeyAndEscapeClosesIt)
{
    KeysFixture f;
    // Opened for the fixture's own window, since the dialog takes the keys of the window it
    // belongs to.
    app::whats_new::open(f.app, app::whats_new::sections(f.address.window, std::nullopt));
    f.press("q");
    f.press("tab");
    // "q" would have started a rename and Tab added a child, so either one getting through would
    // show in the state.
    EXPECT_EQ(f.state(), "1 nodes, 0 under root") << "no key reaches the map behind the dialog";
    ASSERT_TRUE(f.app.modal);
    f.press("escape");
    EXPECT_FALSE(f.app.modal);
    // The same key that was swallowed above now adds a child, so closing the dialog also lifts its
    // hold on the keys.
    f.press("tab");
    EXPECT_EQ(f.state(), "2 nodes, 1 under root, renaming \"\"");
}

// The pane shows a note instead of its map.
app::PaneNote& show_note(KeysFixture& f, std::string text)
{
    // The map stays in the pane; setting a note changes which of them the keys go to.
    auto& pane = *f.app.pane(f.address);
    // The path just names the note; its text is given here, so no file is needed. The reference
    // returned is to the pane's own field and ends with it.
    pane.note = note::doc::Doc::create({ "/n/a.md", std::move(text), std::nullopt });
    return pane.note;
}


TEST(Keys, TheNotesOpenMenuTakesEscapeUpAndDown)
{
    KeysFixture f;
    auto& shown = show_note(f, "one\n");
    auto& doc = *shown;
    auto& view = shown.view();
    (void)doc.update(view, note::NoteMessage::run(note::MenuCode::OpenSlashMenu));
    // Guards the reads of highlighted below, which need an open menu.
    ASSERT_TRUE(view.slash_menu);
    f.press("down");
    f.press("down");
    f.press("up");
    // Down, down and up are one step forward in all, from row 0 to row 1.
    EXPECT_EQ(view.slash_menu->highlighted, 1u);
    f.press("q");
    // Typing must not move the choice, nor may the letter go to another part of the window.
    EXPECT_EQ(view.slash_menu->highlighted, 1u) << "other keys go nowhere while the menu is open";
    f.press("escape");
    EXPECT_FALSE(view.slash_menu);

    // Escape that the picker's own field captured closes it too, with "[[" back.
    (void)doc.open_link_picker(view, true);
    ASSERT_TRUE(view.link_picker);
    // A press that a field has already used arrives as EscapePressed and not as KeyPressed, so it
    // takes another way through the app and needs its own check.
    test::send(f.app, app::Message(app::msg::EscapePressed { f.address.window }));
    EXPECT_FALSE(view.link_picker);
    // The picker stood in for the typed "[[", so closing it without a choice puts the two
    // characters back in front of "one".
    EXPECT_EQ(doc.model.blocks.back()->text, "[[one");

    // Set directly, as this test is about how the menu closes. Of the three menus here it is the
    // last, and opens when the other two are gone, so the Escape can mean nothing else.
    view.style_menu_open = true;
    f.press("escape");
    EXPECT_FALSE(view.style_menu_open);
}

TEST(Keys, EscapeClosesTheOpenCardOfABoard)
{
    KeysFixture f;
    // The view setting in the front matter makes the note a board: its heading becomes a column
    // and the list item a card.
    auto& shown = show_note(f, "---\nview: board\n---\n\n## To do\n\n- card\n");
    auto& doc = *shown;
    auto& view = shown.view();
    ASSERT_TRUE(doc.board);
    // Opens the first card again for each way of closing it. The card is looked up by its id at
    // that moment, and at(0) throws if the board has none.
    auto const open_card = [&] {
        (void)doc.update(view, note::NoteMessage::of_board(note::board::BoardAction::of(note::board::BoardAction::Kind::OpenCard, doc.board->cards.at(0).id)));
        ASSERT_TRUE(doc.board->card_panel);
    };
    // This round goes through the keymap; the second sends the message for an Escape that a widget
    // kept.
    open_card();
    f.press("escape");
    EXPECT_FALSE(doc.board->card_panel) << "an Escape no widget took";
    open_card();
    test::send(f.app, app::Message(app::msg::EscapePressed { f.address.window }));
    EXPECT_FALSE(doc.board->card_panel) << "an Escape the card's title took";
}

TEST(Keys, TheOpenPaletteOwnsEveryKeyButTheArrowsEnterAndEscape)
{
    KeysFixture f;
    f.press("ctrl-p");
    ASSERT_TRUE(f.app.window(f.address.window)->palette);
    // In the map these keys would add a child, start a rename by letter, rename, and add a
    // sibling, so each would leave a trace if it got past the palette.
    for (auto const* key : { "tab", "q", "f2", "enter" })
        f.press(key);
    EXPECT_EQ(f.state(), "1 nodes, 0 under root") << "nothing reaches the map behind the palette";
    // None of the four closed the palette, Enter included when it comes as a key press of the
    // window.
    EXPECT_TRUE(f.app.window(f.address.window)->palette);
    f.press("ctrl-p");
    EXPECT_FALSE(f.app.window(f.address.window)->palette) << "the palette's own key closes it";
}

// A map whose main topic has two children that "research" finds.
struct FindFixture : KeysFixture {
    FindFixture()
    {
        // The nodes are built in the map directly and not by keys, so no rename is open when the
        // find bar comes up.
        auto& map = app.pane(address)->map;
        for (auto const* text : { "Research a", "Research b" }) {
            auto const main = map.map.main_topic();
            // add_node makes the node and attach puts it under the main topic. The side is asked
            // for again in each round, since the children already there may change the answer.
            auto child = map.map.add_node(text, map.map.side_for_new_child(main));
            map.map.attach(child, main, std::nullopt, map.map.side_for_new_child(main));
        }
        press("ctrl-f");
        // Sent as the field's own message, because text typed into a field does not come through
        // the window's key presses.
        find({ mindmap::editor::FindEvent::Query { "research" } });
        // Last, after ctrl-f and the query: from here on press() answers that the find field holds
        // the keyboard, so keys count as pressed inside it.
        focused = map.find_input;
    }
    // Wraps the event as the pane would deliver it, so it takes the same way through the app as
    // one from the real field.
    void find(mindmap::editor::FindEvent event)
    {
        test::send(app, app::Message(app::msg::Pane { address, std::make_shared<mindmap::editor::MapMessage>(mindmap::editor::MapMessage { mindmap::editor::MapMessage::Find { std::move(event) } }) }));
    }
    std::string status() const { return app.pane(address)->map.find_bar.status; }
};

TEST(Keys, TheMapsFindFieldKeepsTheMapsKeysAndPassesTheFindKeys)
{
    FindFixture f;
    // Two of the three nodes contain the word, whatever its case, and the first match is current
    // at once.
    ASSERT_EQ(f.status(), "1 of 2");
    f.press("tab");
    f.press("q");
    // The main topic and its two children make three, the number the fixture started with.
    EXPECT_EQ(f.state(), "3 nodes, 2 under root") << "no child added, no rename started from the find field";
    struct Step {
        char const* key;
        char const* status;
    };
    // Stepping wraps at both ends: F3 goes from 2 back to 1, and Shift-F3 from 1 back to 2. The
    // find keys have to work even though the field holds the keyboard.
    Step const steps[] = { { "f3", "2 of 2" }, { "f3", "1 of 2" }, { "shift-f3", "2 of 2" }, { "ctrl-g", "1 of 2" } };
    for (auto const& step : steps) {
        SCOPED_TRACE(step.key);
        f.press(step.key);
        EXPECT_EQ(f.status(), step.status);
    }

    // Once another field holds the keyboard, Tab is the map's again.
    f.focused = kit::core::Id::unique();
    f.press("tab");
    // The count under root goes from 2 to 3, so the child was added to the main topic and not to
    // the match the search stepped to.
    EXPECT_EQ(f.state(), "4 nodes, 3 under root, renaming \"\"");
}

TEST(Keys, EnterInTheMapsFindFieldStepsForwardAndShiftEnterBack)
{
    FindFixture f;
    f.find({ mindmap::editor::FindEvent::Submit {} });
    EXPECT_EQ(f.status(), "2 of 2");
    // Submit carries no modifiers, so the direction is read from the app's record of the keys held
    // down. With Shift there, the same event steps from 2 back to 1.
    f.app.modifiers = kit::core::keyboard::Modifiers::SHIFT;
    f.find({ mindmap::editor::FindEvent::Submit {} });
    EXPECT_EQ(f.status(), "1 of 2");
}

TEST(Keys, ArrowsLeaveANodeWhoseTextIsOnlyUnicodeSpace)
{
    KeysFixture f;
    auto& map = f.app.pane(f.address)->map;
    auto const main = map.map.main_topic();
    auto const above = map.map.add_node("above", map.map.side_for_new_child(main));
    map.map.attach(above, main, std::nullopt, map.map.side_for_new_child(main));
    // Starts from a child and not from the main topic, so that Enter makes a sibling under it and
    // Up has somewhere to go.
    map.focused = above;
    map.selected = { above };
    f.press("enter");
    ASSERT_TRUE(map.rename);
    // A no-break space is not an ASCII space, so a check for plain blanks would take it for a
    // name. The node has to count as empty all the same.
    map.map.node(map.rename->node).text = "\u00A0";
    f.press("up");
    // Had the arrow stayed with the rename, the new node would still have the focus.
    EXPECT_EQ(map.focused, above) << "the arrow moved the selection up from the new sibling";
}

TEST(Keys, ANoteCardOverItsMapTakesTheNoteKeysAndEscapeClosesIt)
{
    struct Case {
        char const* name;
        bool captured; // Escape reached the page, which kept it
    };
    for (auto const& c : { Case { "escape through the keymap", false }, Case { "escape a widget captured", true } }) {
        SCOPED_TRACE(c.name);
        KeysFixture f;
        auto& pane = *f.app.pane(f.address);
        pane.note = note::doc::Doc::create({ "card.md", "words\n", std::nullopt });
        // With this flag the note lies as a card over the map, and both are in the pane at once.
        // The keys have to go to the note and leave the map alone.
        pane.note_panel = true;
        f.press("ctrl-2");
        // Shows that the press went through the note's own bindings.
        EXPECT_TRUE(pane.note->model.blocks[0]->kind.is(note::doc::BlockKind::Tag::Heading)) << "the note's heading key made a heading";
        EXPECT_EQ(f.state(), "1 nodes, 0 under root") << "the map under the card took no key";
        // Both ways an Escape can come in must close the card: kept by the page, or left for the
        // keymap.
        if (c.captured)
            test::send(f.app, app::Message(app::msg::EscapePressed { f.address.window }));
        else
            f.press("escape");
        EXPECT_FALSE(pane.note) << "the card went away";
    }
}

TEST(Keys, WhatsNewEndsTheRenameAndClosesThePaletteOfItsWindow)
{
    KeysFixture f;
    // The letter starts the rename and is its first text, so there is something to lose if the
    // dialog dropped it.
    f.press("q");
    ASSERT_EQ(f.state(), "1 nodes, 0 under root, renaming \"q\"");
    app::whats_new::open(f.app, app::whats_new::sections(f.address.window, std::nullopt));
    EXPECT_EQ(f.state(), "1 nodes, 0 under root") << "the rename was committed";
    auto const& map = f.app.pane(f.address)->map.map;
    // The state no longer shows a rename either way; the node's text is what tells a committed
    // name from a dropped one.
    EXPECT_EQ(map.node(map.main_topic()).text, "q");
    // Closed first, since the open dialog would swallow the ctrl-p that follows.
    app::whats_new::close(f.app);

    f.press("ctrl-p");
    ASSERT_TRUE(f.app.window(f.address.window)->palette);
    // Opened while the palette is up, so one of the two has to give way.
    app::whats_new::open(f.app, app::whats_new::sections(f.address.window, std::nullopt));
    EXPECT_FALSE(f.app.window(f.address.window)->palette);
}

TEST(Keys, ClosingWhatsNewGivesTheKeyboardBackToTheChooserItCovered)
{
    // Does without KeysFixture, whose pane shows a map: this one needs a new pane that shows the
    // chooser.
    App app;
    app.settings.onboarded = true;
    auto [address, open] = app.open_window(app::Pane::new_start({}), app::WindowPlacement::Centred);
    (void)std::move(open);
    app.focused_window = address.window;
    ASSERT_TRUE(app.pane(address)->shows_chooser());
    app::whats_new::open(app, app::whats_new::sections(address.window, std::nullopt));
    // The press goes to update directly, since press() would use up the task. The request for the
    // focus has to be in the task this one update returns.
    test::TaskProbe probe(app.update(app::Message(app::msg::KeyPressed { address.window, { press_of("escape"), std::nullopt } })));
    EXPECT_FALSE(app.modal);
    // Without this the dialog would be gone and typing would go nowhere until the user clicked the
    // field.
    EXPECT_TRUE(probe.focuses(app.pane(address)->chooser->input));
}

}

TEST(Keys, TheSidebarsFieldsKeepTheKeysTheyLetThrough)
{
    KeysFixture f;
    auto& sidebar = f.app.window(f.address.window)->sidebar;
    // A rename put in place by hand, with an id for its field; no file at that path is needed.
    sidebar.rename = app::sidebar::Rename { "/n/Plan.md", "Plan", kit::core::Id::unique() };
    // Both fields are checked while the rename is under way, so the answer depends on which field
    // holds the keyboard and not on the rename being there.
    for (auto const& field : { sidebar.search_field, *sidebar.rename->field }) {
        f.focused = field;
        // In the map these would add a child, start a rename and add a sibling.
        for (auto const* key : { "tab", "f2", "enter" })
            f.press(key);
        EXPECT_EQ(f.state(), "1 nodes, 0 under root") << "no child, sibling or rename from the sidebar's field";
    }
    // Ctrl shortcuts still work from the field: the palette opens and its key closes it.
    f.focused = sidebar.search_field;
    f.press("ctrl-p");
    EXPECT_TRUE(f.app.window(f.address.window)->palette);
    f.press("ctrl-p");
    EXPECT_FALSE(f.app.window(f.address.window)->palette);
    // A new id belongs to neither of the two fields, which stands for the keyboard having moved
    // elsewhere.
    f.focused = kit::core::Id::unique();
    f.press("tab");
    // The sidebar's rename is still set at this point and does not keep the key from the map.
    EXPECT_EQ(f.state(), "2 nodes, 1 under root, renaming \"\"") << "Tab is the map's once the field lets go";
}

namespace {

// Whether the message, or one its tasks end in, gives the keyboard to the widget.
bool gives_keyboard(App& app, app::Message first, kit::core::Id const& id)
{
    // Messages are handled in the order they arise, and new ones go to the back, as the focus may
    // be asked for several steps after the first message.
    std::deque<app::Message> queue;
    queue.push_back(std::move(first));
    bool given = false;
    // At most 100 messages are handled, so a chain that keeps making new ones ends the test
    // instead of hanging it.
    for (int guard = 0; !queue.empty() && guard < 100; ++guard) {
        test::TaskProbe probe(app.update(std::move(queue.front())));
        queue.pop_front();
        // Once seen, it stays true, but the loop goes on: callers check the state of the app
        // afterwards, which needs the remaining messages to have run.
        given = given || probe.focuses(id);
        for (auto& m : probe.messages())
            queue.push_back(std::move(m));
    }
    return given;
}

// Makes the two forms an Escape comes in: the notice that a widget kept it, or a plain key press
// to be looked up in the keymap. Tests run both, because they are handled in different places.
app::Message escape_of(KeysFixture const& f, bool captured)
{
    if (captured)
        return app::Message(app::msg::EscapePressed { f.address.window });
    return app::Message(app::msg::KeyPressed { f.address.window, { press_of("escape"), std::nullopt } });
}

}

TEST(Keys, ThePaletteClosesFirstAndGivesTheKeysBackToTheFieldThatHeldThem)
{
    struct Case {
        char const* name;
        bool rename; // the sidebar's rename field held the keys, else its search field
        bool captured;
    };
    // The two fields and the two forms of Escape in all four combinations.
    Case const cases[] = {
        { "the search field, escape the palette's field took", false, true },
        { "the search field, escape no widget took", false, false },
        { "the rename under way, escape the palette's field took", true, true },
        { "the rename under way, escape no widget took", true, false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        KeysFixture f;
        auto& sidebar = f.app.window(f.address.window)->sidebar;
        if (c.rename)
            sidebar.rename = app::sidebar::Rename { "/n/Plan.md", "Beta2", kit::core::Id::unique() };
        // The id is copied out now, while the rename is certain to be there, and compared after
        // the palette has closed.
        auto const field = c.rename ? *sidebar.rename->field : sidebar.search_field;
        // Must come before ctrl-p. While the palette opens, the app's question about who holds the
        // keyboard is answered with this field, and that is where the keys go back to.
        f.focused = field;
        f.press("ctrl-p");
        ASSERT_TRUE(f.app.window(f.address.window)->palette);
        EXPECT_TRUE(gives_keyboard(f.app, escape_of(f, c.captured), field));
        EXPECT_FALSE(f.app.window(f.address.window)->palette) << "one Escape closes the palette";
        // One Escape must end one thing. If it went on to the sidebar, it would drop the rename as
        // well.
        EXPECT_EQ(sidebar.rename.has_value(), c.rename) << "the rename under it stays";
    }
}

TEST(Keys, EscapeClosesTheMapsPicker)
{
    for (bool const captured : { true, false }) {
        SCOPED_TRACE(captured ? "escape the picker's field took" : "escape no widget took");
        KeysFixture f;
        // The picker is opened by a call with empty lists, as its entries do not matter for
        // closing it.
        auto& map = f.app.pane(f.address)->map;
        (void)map.open_link_picker(map.map.main_topic(), std::make_shared<std::vector<fuzzy::FilterEntry>>(),
            std::make_shared<std::vector<std::string>>());
        ASSERT_TRUE(map.picker);
        test::send(f.app, escape_of(f, captured));
        EXPECT_FALSE(map.picker);
        // The picker being gone is not enough: the map must also take letters again, which a
        // rename starting with "q" shows.
        f.press("q");
        EXPECT_EQ(f.state(), "1 nodes, 0 under root, renaming \"q\"") << "typing reaches the map again";
    }
}

TEST(Keys, AModalOverAnotherWindowLeavesEscapeToThisOne)
{
    KeysFixture f;
    auto [other, open] = f.app.open_window(app::Pane::of_map(mindmap::Map::from_main_topic("other"), std::nullopt, std::nullopt), app::WindowPlacement::Centred);
    (void)std::move(open);
    // The dialog belongs to the other window, although there is one modal field for the whole app.
    // Its window has to be compared before it may take a key.
    app::whats_new::open(f.app, app::whats_new::sections(other.window, std::nullopt));
    f.press("ctrl-p");
    ASSERT_TRUE(f.app.window(f.address.window)->palette);
    // Of the two things open, the palette is in the window that the Escape names, so that is what
    // closes.
    test::send(f.app, escape_of(f, true));
    EXPECT_TRUE(f.app.modal) << "What's New over the other window stays";
    EXPECT_FALSE(f.app.window(f.address.window)->palette);
}

TEST(Keys, ThePaneLeftInFrontTakesTheKeyboard)
{
    struct Case {
        char const* name;
        // Sets the scene and returns the message that closes the thing in front, without sending
        // it, so the test can watch what that message leads to.
        std::function<app::Message(KeysFixture&)> close;
    };
    Case const cases[] = {
        { "closing the tab in front", [](KeysFixture& f) {
             // The second tab comes in front of the note's, so closing it with ctrl-w uncovers the
             // note.
             auto* w = f.app.window(f.address.window);
             (void)w->insert_tab(f.address.window, app::Pane::of_map(mindmap::Map::from_main_topic("second"), std::nullopt, std::nullopt));
             return app::Message(app::msg::KeyPressed { f.address.window, { press_of("ctrl-w"), std::nullopt } });
         } },
        { "closing What's New", [](KeysFixture& f) {
             app::whats_new::open(f.app, app::whats_new::sections(f.address.window, std::nullopt));
             return escape_of(f, false);
         } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        KeysFixture f;
        // Taken before the case runs, because a case may put another tab in front and the pane at
        // this address would then not be the note's.
        auto const page = show_note(f, "words\n").view().page_id;
        auto closing = c.close(f);
        EXPECT_TRUE(gives_keyboard(f.app, std::move(closing), page));
        // The first case goes from two tabs back to one; the second has one all along and must not
        // lose it.
        EXPECT_EQ(f.app.window(f.address.window)->tabs.size(), 1u);
        EXPECT_FALSE(f.app.modal);
    }
}

TEST(Keys, TheNotesTextStyleMenuGivesThePageTheKeysBack)
{
    KeysFixture f;
    auto& shown = show_note(f, "one\n");
    auto& doc = *shown;
    auto& view = shown.view();
    view.style_menu_open = true;
    // Closing the menu has to ask for the focus too, or the next letters would not reach the page.
    EXPECT_TRUE(gives_keyboard(f.app, escape_of(f, false), view.page_id));
    EXPECT_FALSE(view.style_menu_open);
}

TEST(Keys, TheNewMenusNotebookRowGivesTheKeysBackForWhenItsDialogCloses)
{
    KeysFixture f;
    auto const page = show_note(f, "words\n").view().page_id;
    // Set before the menu opens, so the page is what the app finds when it asks who holds the
    // keyboard.
    f.focused = page;
    auto toggle = std::make_shared<app::sidebar::SidebarMessage const>(app::sidebar::SidebarMessage { app::sidebar::SidebarMessage::ToggleNewMenu {} });
    // Not sent with test::send, since the messages have to be drawn from the probe with the focus
    // answered as the page.
    test::TaskProbe opened(f.app.update(app::Message(app::msg::Pane::of(f.address, { app::PaneEvent::Sidebar { toggle } }))));
    for (auto& m : opened.messages(f.focused))
        test::send(f.app, std::move(m));
    ASSERT_TRUE(f.app.window(f.address.window)->sidebar.new_menu_open);
    // The notebook row is the last of the menu, so End reaches it whatever the number of rows.
    f.press("end");
    // The page gets the keyboard as part of choosing the row, so it has it back when the dialog
    // closes.
    EXPECT_TRUE(gives_keyboard(f.app, app::Message(app::msg::KeyPressed { f.address.window, { press_of("enter"), std::nullopt } }), page));
    EXPECT_FALSE(f.app.window(f.address.window)->sidebar.new_menu_open);
}

TEST(Keys, TheArrowsHomeAndEndLightTheRowsOfAContextMenuAndEnterChoosesOne)
{
    KeysFixture f;
    app::Path const plan = "/n/Plan.tovra";
    (void)app::context_menu::open(f.app, f.address, app::context_menu::ContextMenuTarget { app::context_menu::ContextMenuTarget::Kind::File, plan });
    // Reads the window anew at each call and gives the label of the lit row. The choice is a
    // position in the open menu, so the menu is looked into just when a row is lit.
    auto lit = [&] {
        auto const& w = *f.app.window(f.address.window);
        return w.menu_choice ? std::string(app::context_menu::label((*w.context_menu)[*w.menu_choice].id)) : std::string("none");
    };
    f.press("enter");
    // The menu opens with no row lit, so an Enter meant for something else cannot run the first
    // command.
    EXPECT_TRUE(f.app.window(f.address.window)->context_menu) << "Enter with no row lit chooses nothing";
    struct Step {
        char const* key;
        char const* lit;
    };
    // Dividers are passed over; the ends stay where they are.
    Step const steps[] = { { "down", "Open" }, { "up", "Open" }, { "end", "Move to Trash" }, { "up", "Copy Path" }, { "home", "Open" },
        { "down", "Open in New Tab" }, { "down", "Open in New Window" }, { "down", "Add to Favorites" }, { "q", "Add to Favorites" } };
    // The first Down lights the top row, and Up from there stays put. From "Move to Trash", Up
    // lands on "Copy Path", and the final "q" leaves the lit row as it was.
    for (auto const& step : steps) {
        SCOPED_TRACE(step.key);
        f.press(step.key);
        EXPECT_EQ(lit(), step.lit);
    }
    EXPECT_EQ(f.state(), "1 nodes, 0 under root") << "a letter typed over the menu starts no rename";
    // The steps end with "Add to Favorites" lit, so the result can be checked in the settings
    // without touching any file.
    f.press("enter");
    EXPECT_FALSE(f.app.window(f.address.window)->context_menu);
    ASSERT_EQ(f.app.settings.favorites.size(), 1u);
    EXPECT_EQ(f.app.settings.favorites[0], plan);

    // The New menu answers the same keys.
    auto& w = *f.app.window(f.address.window);
    // Opened by its flag, with the context menu closed by the Enter above. Both menus keep the lit
    // row in the window's menu_choice.
    w.sidebar.new_menu_open = true;
    f.press("end");
    f.press("up");
    // Positions count from zero, so this is the menu's third entry.
    EXPECT_EQ(w.menu_choice, 2u);
    f.press("escape");
    EXPECT_FALSE(w.sidebar.new_menu_open);
    // The choice must go with the menu: as the field is shared, a position left behind would light
    // a row in the next menu opened.
    EXPECT_FALSE(w.menu_choice);
}

