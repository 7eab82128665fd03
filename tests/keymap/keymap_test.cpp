/*
 * Checks how default and user key bindings are compiled into one ordered list and how that list is
 * queried. The DEFAULTS table is the reference: tests build a keymap and compare its rows,
 * resolved actions and shortcut texts with it. User sections go after the defaults, so several
 * tests rely on later rows winning and on row numbers counted from the 95 defaults. The last two
 * tests use the installed keymap, which the whole process shares, so each ends by installing the
 * plain defaults again.
 */
#include "keymap/keymap.hpp"

#include <gtest/gtest.h>

#include <string>
#include <thread>

using namespace keymap;
using command::Command;
using command::Kind;

namespace {

// Reports a text that does not parse and goes on with empty keystrokes. The check is EXPECT
// because a gtest ASSERT returns without a value, which does not compile in a function that
// returns one.
Keystrokes keys_of(std::string_view text)
{
    auto keys = parse_keys(text);
    EXPECT_TRUE(keys) << text;
    return keys.value_or(Keystrokes {});
}

Action action_named(std::string_view name)
{
    auto action = Action::from_name(name);
    EXPECT_TRUE(action) << name;
    return action.value_or(Action::none());
}

// Where each default section applies and no later section takes its keys.
ContextSet set_for(char const* context)
{
    // A null context means a section without one, and a string_view must not be built from a null
    // pointer.
    std::string_view text = context ? context : "";
    if (text == "map" || text == "map && !editing")
        return ContextSet::of({ Context::Map });
    if (text == "board && !editing")
        return ContextSet::of({ Context::Board });
    if (text == "note")
        return ContextSet::of({ Context::Note });
    // Sections without a context resolve in the empty set, where ctrl-1 is fit-view and not the
    // note's heading-1. Unknown texts end here too, so a new default section that needs a context
    // to be set needs its own branch above.
    return {};
}

struct DefaultRow {
    char const* context;
    std::string_view keys;
    std::string_view action;
    std::string_view display;
    // Marks the row whose display text is the shortcut shown for its action. In this table that is
    // the action's last row: redo has ctrl-shift-z and then ctrl-y, so Ctrl+Y is shown.
    bool shown;
};

// Rows are compared by index, and later rows win over earlier ones, so the order matters. Adding
// or removing a default also changes the literal counts 95, 96 and 97 and the index 95 in the
// tests below.
DefaultRow const DEFAULTS[] = {
    { nullptr, "ctrl-n", "new-file", "Ctrl+N", true },
    { nullptr, "ctrl-shift-n", "quick-note", "Ctrl+Shift+N", true },
    { nullptr, "ctrl-alt-n", "new-window", "Ctrl+Alt+N", true },
    { nullptr, "ctrl-t", "new-tab", "Ctrl+T", true },
    { nullptr, "ctrl-o", "open", "Ctrl+O", true },
    { nullptr, "ctrl-w", "close", "Ctrl+W", true },
    { nullptr, "ctrl-s", "save", "Ctrl+S", true },
    { nullptr, "ctrl-shift-s", "save-as", "Ctrl+Shift+S", true },
    { nullptr, "ctrl-alt-s", "save-all", "Ctrl+Alt+S", true },
    { nullptr, "ctrl-z", "undo", "Ctrl+Z", true },
    { nullptr, "ctrl-shift-z", "redo", "Ctrl+Shift+Z", false },
    { nullptr, "ctrl-y", "redo", "Ctrl+Y", true },
    { nullptr, "ctrl-x", "cut", "Ctrl+X", true },
    { nullptr, "ctrl-c", "copy", "Ctrl+C", true },
    { nullptr, "ctrl-v", "paste", "Ctrl+V", true },
    { nullptr, "ctrl-a", "select-all", "Ctrl+A", true },
    { nullptr, "ctrl-b", "toggle-bold", "Ctrl+B", true },
    { nullptr, "ctrl-i", "italic", "Ctrl+I", true },
    { nullptr, "ctrl-shift-x", "strikethrough", "Ctrl+Shift+X", true },
    { nullptr, "ctrl-shift-c", "inline-code", "Ctrl+Shift+C", true },
    { nullptr, "ctrl-k", "link", "Ctrl+K", true },
    { nullptr, "ctrl-shift-k", "link-to-note", "Ctrl+Shift+K", true },
    { nullptr, "ctrl-enter", "open-linked-note", "Ctrl+Enter", true },
    { nullptr, "ctrl-shift-enter", "open-linked-note-in-split", "Ctrl+Shift+Enter", true },
    { nullptr, "ctrl-shift-7", "bullet-list", "Ctrl+Shift+7", true },
    { nullptr, "ctrl-shift-9", "numbered-list", "Ctrl+Shift+9", true },
    { nullptr, "ctrl-shift-l", "checklist", "Ctrl+Shift+L", true },
    { nullptr, "ctrl-shift-m", "code-block", "Ctrl+Shift+M", true },
    { nullptr, "ctrl-shift-p", "markdown-commands", "Ctrl+Shift+P", true },
    { nullptr, "ctrl-/", "edit-source", "Ctrl+/", true },
    { nullptr, "ctrl-shift-b", "toggle-board", "Ctrl+Shift+B", true },
    { nullptr, "ctrl-f", "find", "Ctrl+F", true },
    { nullptr, "ctrl-g", "find-next", "Ctrl+G", false },
    { nullptr, "ctrl-shift-g", "find-previous", "Ctrl+Shift+G", false },
    { nullptr, "f3", "find-next", "F3", true },
    { nullptr, "shift-f3", "find-previous", "Shift+F3", true },
    { nullptr, "ctrl-shift-f", "search-notebooks", "Ctrl+Shift+F", true },
    { nullptr, "ctrl-+", "zoom-in", "Ctrl++", false },
    { nullptr, "ctrl-=", "zoom-in", "Ctrl+=", true },
    { nullptr, "ctrl--", "zoom-out", "Ctrl+-", true },
    { nullptr, "ctrl-0", "actual-size", "Ctrl+0", true },
    { nullptr, "ctrl-1", "fit-view", "Ctrl+1", true },
    { nullptr, "ctrl-shift-t", "show-todos", "Ctrl+Shift+T", true },
    { nullptr, "ctrl-\\", "toggle-sidebar", "Ctrl+\\", true },
    { nullptr, "ctrl-'", "toggle-grid", "Ctrl+'", true },
    { nullptr, "ctrl-,", "settings", "Ctrl+,", true },
    { nullptr, "ctrl-p", "command-palette", "Ctrl+P", true },
    { nullptr, "ctrl-e", "split-right", "Ctrl+E", true },
    { nullptr, "ctrl-shift-e", "split-down", "Ctrl+Shift+E", true },
    { nullptr, "alt-left", "go-back", "Alt+Left", true },
    { nullptr, "alt-right", "go-forward", "Alt+Right", true },
    { nullptr, "ctrl-]", "next-pane", "Ctrl+]", true },
    { nullptr, "ctrl-[", "previous-pane", "Ctrl+[", true },
    { nullptr, "ctrl-shift-]", "next-tab", "Ctrl+Shift+]", false },
    { nullptr, "ctrl-shift-[", "previous-tab", "Ctrl+Shift+[", false },
    { nullptr, "ctrl-pagedown", "next-tab", "Ctrl+Page Down", false },
    { nullptr, "ctrl-pageup", "previous-tab", "Ctrl+Page Up", false },
    { nullptr, "ctrl-tab", "next-tab", "Ctrl+Tab", true },
    { nullptr, "ctrl-shift-tab", "previous-tab", "Ctrl+Shift+Tab", true },
    { "map", "tab", "add-child", "Tab", true },
    { "map", "ctrl-l", "connect", "Ctrl+L", true },
    { "map", "ctrl-j", "follow-connection", "Ctrl+J", true },
    { "map && !editing", "enter", "add-sibling", "Enter", true },
    { "map && !editing", "space", "rename", "Space", false },
    { "map && !editing", "f2", "rename", "F2", false },
    { "map && !editing", "backspace", "delete", "Backspace", false },
    { "map && !editing", "delete", "delete", "Delete", false },
    { "map && !editing", "up", "navigate-up", "Up", false },
    { "map && !editing", "down", "navigate-down", "Down", false },
    { "map && !editing", "left", "navigate-left", "Left", false },
    { "map && !editing", "right", "navigate-right", "Right", false },
    { "board && !editing", "enter", "open-card", "Enter", true },
    { "board && !editing", "f2", "rename", "F2", true },
    { "board && !editing", "space", "toggle-card-done", "Space", true },
    { "board && !editing", "delete", "delete", "Delete", false },
    { "board && !editing", "backspace", "delete", "Backspace", true },
    { "board && !editing", "up", "navigate-up", "Up", true },
    { "board && !editing", "down", "navigate-down", "Down", true },
    { "board && !editing", "left", "navigate-left", "Left", true },
    { "board && !editing", "right", "navigate-right", "Right", true },
    { "board && !editing", "alt-up", "move-card-up", "Alt+Up", true },
    { "board && !editing", "alt-down", "move-card-down", "Alt+Down", true },
    { "board && !editing", "alt-left", "move-card-left", "Alt+Left", true },
    { "board && !editing", "alt-right", "move-card-right", "Alt+Right", true },
    { "note", "ctrl-1", "heading-1", "Ctrl+1", true },
    { "note", "ctrl-2", "heading-2", "Ctrl+2", true },
    { "note", "ctrl-3", "heading-3", "Ctrl+3", true },
    { "note", "ctrl-4", "heading-4", "Ctrl+4", true },
    { "note", "ctrl-5", "heading-5", "Ctrl+5", true },
    { "note", "ctrl-6", "heading-6", "Ctrl+6", true },
    { "note", "ctrl-0", "body-text", "Ctrl+0", true },
    { "note", "alt-up", "move-line-up", "Alt+Up", true },
    { "note", "alt-down", "move-line-down", "Alt+Down", true },
    { "note", "ctrl-d", "duplicate-line", "Ctrl+D", true },
    { "note", "ctrl-shift-d", "select-next-occurrence", "Ctrl+Shift+D", true },
};

file::Section section(std::optional<std::string> context, std::vector<file::Entry> entries)
{
    return { std::move(context), std::move(entries) };
}

}

TEST(KeymapDefaults, CompileInOrderWithoutErrors)
{
    auto keymap = build({});
    EXPECT_TRUE(keymap.errors().empty());
    EXPECT_FALSE(keymap.is_unreadable());
    // Has to be fatal, because the loop indexes the compiled list up to the table's size.
    ASSERT_EQ(keymap.bindings().size(), std::size(DEFAULTS));
    for (std::size_t i = 0; i < std::size(DEFAULTS); ++i) {
        auto const& row = DEFAULTS[i];
        auto const& binding = keymap.bindings()[i];
        SCOPED_TRACE(std::string(row.keys) + " " + std::string(row.action));
        EXPECT_EQ(binding.context_text, row.context ? std::optional<std::string>(row.context) : std::nullopt);
        EXPECT_EQ(binding.keys, keys_of(row.keys));
        EXPECT_EQ(binding.action, action_named(row.action));
        EXPECT_FALSE(binding.from_user);
        EXPECT_EQ(display_keys(binding.keys), row.display);
    }
}

TEST(KeymapDefaults, EveryBindingResolvesWhereItsSectionApplies)
{
    auto keymap = build({});
    for (auto const& row : DEFAULTS) {
        SCOPED_TRACE(std::string(row.keys) + " " + std::string(row.action));
        auto match = keymap.resolve(keys_of(row.keys), set_for(row.context));
        EXPECT_EQ(match.action, action_named(row.action));
        // The defaults are all single chords, so none of them may be left waiting for another key.
        EXPECT_FALSE(match.pending);
    }
}

// Goes from action to keys, the reverse of resolving. No context is passed, so one text has to
// stand for an action bound in several sections: rename is bound in maps and on boards.
TEST(KeymapDefaults, ShownShortcuts)
{
    auto keymap = build({});
    for (auto const& row : DEFAULTS) {
        if (!row.shown)
            continue;
        SCOPED_TRACE(std::string(row.keys) + " " + std::string(row.action));
        EXPECT_EQ(keymap.shortcut_text(action_named(row.action)), row.display);
    }
    EXPECT_EQ(keymap.shortcut_text(Command::of(Kind::Redo)), "Ctrl+Y");
    EXPECT_EQ(keymap.shortcut_text(Command::of(Kind::Quit)), "");
    EXPECT_EQ(keymap.shortcut_text(Command::of(Kind::Import)), "");
    EXPECT_EQ(keymap.shortcut_text(Action::none()), "");
}

// Rows without a context answer wherever no later section takes their keys: alt-left goes back in
// a map but moves a card on a board.
TEST(KeymapDefaults, ContextsDecideBetweenTwoActionsOfOneKey)
{
    auto keymap = build({});
    struct Case {
        std::string_view keys;
        ContextSet set;
        std::string_view action;
    };
    Case const cases[] = {
        { "enter", ContextSet::of({ Context::Map }), "add-sibling" },
        { "enter", ContextSet::of({ Context::Board }), "open-card" },
        { "backspace", ContextSet::of({ Context::Map }), "delete" },
        { "alt-left", ContextSet::of({ Context::Map }), "go-back" },
        { "alt-left", ContextSet::of({ Context::Board }), "move-card-left" },
        { "ctrl-1", ContextSet::of({ Context::Map }), "fit-view" },
        { "ctrl-1", ContextSet::of({ Context::Note }), "heading-1" },
        // A note in source mode still takes the note section's bindings.
        { "ctrl-1", ContextSet::of({ Context::Note, Context::Source, Context::Editing }), "heading-1" },
        { "alt-up", ContextSet::of({ Context::Note, Context::Source, Context::Editing }), "move-line-up" },
        { "ctrl-s", ContextSet {}, "save" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.keys));
        EXPECT_EQ(keymap.resolve(keys_of(c.keys), c.set).action, action_named(c.action));
    }
    // While a node is renamed, and on a start pane, the map's plain keys do nothing.
    for (auto set : { ContextSet::of({ Context::Map, Context::Editing }), ContextSet::of({ Context::Start }) }) {
        EXPECT_TRUE(keymap.resolve(keys_of("enter"), set).action.is_none());
        EXPECT_TRUE(keymap.resolve(keys_of("backspace"), set).action.is_none());
        EXPECT_TRUE(keymap.resolve(keys_of("up"), set).action.is_none());
    }
    // Checked for the start pane only. The section that binds tab asks for `map` without
    // `!editing`, so in the loop's first set, a map being edited, tab would still add a child.
    EXPECT_TRUE(keymap.resolve(keys_of("tab"), ContextSet::of({ Context::Start })).action.is_none());
    // Empty keys must match no row, although they could be seen as the beginning of every one.
    EXPECT_TRUE(keymap.resolve({}, ContextSet {}).action.is_none());
    EXPECT_TRUE(keymap.resolve(keys_of("ctrl-shift-alt-q"), ContextSet {}).action.is_none());
}

// An action loses a shortcut when a later row takes the same keys everywhere the earlier one
// applies. So ctrl-1 bound in `note` removes heading-1's text, while ctrl-1 bound without a
// context removes those of both heading-1 and fit-view.
TEST(KeymapUserBindings, OverrideDefaultsByKeysAndContextText)
{
    struct Case {
        std::string_view name;
        std::vector<file::Section> sections;
        std::vector<std::pair<std::string_view, std::string_view>> shortcuts;
    };
    // An action falls back to its previous row when the last one is taken: null on ctrl-y leaves
    // redo with Ctrl+Shift+Z. In the last case link keeps Ctrl+K, because a longer sequence that
    // starts with ctrl-k does not count as the same keys.
    Case const cases[] = {
        { "null takes ctrl-y from redo",
            { section(std::nullopt, { { "ctrl-y", std::nullopt } }) },
            { { "redo", "Ctrl+Shift+Z" } } },
        { "same context text overrides the note binding only",
            { section("note", { { "ctrl-1", "fit-view" } }) },
            { { "heading-1", "" }, { "fit-view", "Ctrl+1" } } },
        { "no context overrides both",
            { section(std::nullopt, { { "ctrl-1", "save" } }) },
            { { "heading-1", "" }, { "fit-view", "" }, { "save", "Ctrl+1" } } },
        { "the same expression spelt otherwise is another context",
            { section("map&&!editing", { { "f2", "connect" } }) },
            { { "rename", "F2" }, { "connect", "F2" } } },
        { "keys written otherwise are the same keys",
            { section(std::nullopt, { { "Control-Shift-Z", std::nullopt } }) },
            { { "redo", "Ctrl+Y" } } },
        { "a sequence shows both chords",
            { section(std::nullopt, { { "ctrl-k ctrl-s", "save-all" } }) },
            { { "save-all", "Ctrl+K Ctrl+S" }, { "link", "Ctrl+K" } } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        auto keymap = build(c.sections);
        EXPECT_TRUE(keymap.errors().empty());
        EXPECT_EQ(keymap.user_sections(), c.sections);
        for (auto const& [action, text] : c.shortcuts)
            EXPECT_EQ(keymap.shortcut_text(action_named(action)), text) << action;
    }
}

TEST(KeymapUserBindings, LaterBindingsWinAndNullTakesKeysAway)
{
    auto keymap = build({
        section(std::nullopt, { { "ctrl-s", "open" } }),
        section("map", { { "ctrl-o", std::nullopt } }),
    });
    // The 95 defaults and two user rows. The null entry counts as a row, since it has to stay in
    // the list to hide the one before it.
    ASSERT_EQ(keymap.bindings().size(), 97u);
    EXPECT_TRUE(keymap.bindings()[95].from_user);
    EXPECT_EQ(keymap.resolve(keys_of("ctrl-s"), ContextSet {}).action, action_named("open"));
    // In a map the null row hides the default ctrl-o. In a note its context does not hold, so the
    // default still answers.
    EXPECT_TRUE(keymap.resolve(keys_of("ctrl-o"), ContextSet::of({ Context::Map })).action.is_none());
    EXPECT_EQ(keymap.resolve(keys_of("ctrl-o"), ContextSet::of({ Context::Note })).action, action_named("open"));
    EXPECT_EQ(keymap.shortcut_text(Command::of(Kind::Save)), "");
    // Open now has row 95 as well as its default ctrl-o, and the later row is the one shown.
    EXPECT_EQ(keymap.shortcut_text(Command::of(Kind::Open)), "Ctrl+S");
    auto rows = keymap.rows_for_chord(*parse_chord("ctrl-s"));
    ASSERT_EQ(rows.size(), 2u);
    // Rows come latest first, so rows[0] is the user's row and rows[1] the default it covers.
    EXPECT_GT(rows[0], rows[1]);
    EXPECT_TRUE(keymap.is_shadowed(rows[1]));
    EXPECT_FALSE(keymap.is_shadowed(rows[0]));
}

// A bad entry or section is reported and left out while the rest still compiles. Seven entries go
// in, one becomes a row and six messages come out.
TEST(KeymapUserBindings, ErrorsInSectionThenEntryOrder)
{
    // Both halves of the `ctrl-` entry are wrong, but only the keys are reported. `Save` fails
    // because action names are matched with their case.
    auto keymap = build({
        section(std::nullopt, { { "ctrl-k", "opne" }, { "ctrl-q q", "open" }, { "ctrl-", "bogus" } }),
        section("maps", { { "ctrl-m", "open" } }),
        section("(map", { { "ctrl-m", "open" } }),
        section("map", { { "", "open" }, { "ctrl-m", "Save" } }),
    });
    std::vector<std::string> const expected = {
        "unknown action “opne” for “ctrl-k”",
        "can't read the keys “ctrl-”",
        "unknown context “maps”, known ones are map, note, source, todos, graph, start, editing, board, typing",
        "missing “)” in context",
        "can't read the keys “”",
        "unknown action “Save” for “ctrl-m”",
    };
    EXPECT_EQ(keymap.errors(), expected);
    // Bad entries alone do not make a keymap unreadable; text of the wrong structure does, as in
    // the load test below.
    EXPECT_FALSE(keymap.is_unreadable());
    // Only the two-chord sequence compiled.
    ASSERT_EQ(keymap.bindings().size(), 96u);
    EXPECT_EQ(keymap.bindings().back().keys, keys_of("ctrl-q q"));
}

TEST(KeymapLoad, TextsOfTheFile)
{
    auto none = load(std::nullopt);
    EXPECT_TRUE(none.errors().empty());
    EXPECT_FALSE(none.is_unreadable());
    EXPECT_EQ(none.bindings().size(), 95u);

    // A number stands where the bindings belong. The defaults still load, so the keys go on
    // working, but edits are refused.
    auto broken = load(std::string_view("[{\"bindings\": 5}]"));
    EXPECT_TRUE(broken.is_unreadable());
    EXPECT_FALSE(broken.accepts_edits());
    // Column 15 is the 5 itself, counted from 1: the text up to the colon takes 13 characters and
    // the space is the 14th.
    EXPECT_EQ(broken.errors(), (std::vector<std::string> { "invalid type: integer `5`, expected keystrokes and the actions they run at line 1 column 15" }));
    EXPECT_EQ(broken.bindings().size(), 95u);

    auto fine = load(std::string_view("[{\"bindings\": {\"ctrl-m\": \"open\"}}]"));
    EXPECT_TRUE(fine.accepts_edits());
    EXPECT_EQ(fine.bindings().size(), 96u);
}

// Expects the defaults to be installed when it starts, so a test that installs another keymap has
// to put them back.
TEST(KeymapCurrent, HoldersKeepTheirKeymapAcrossInstalls)
{
    auto before = current();
    ASSERT_TRUE(before);
    EXPECT_EQ(shortcut_text(Command::of(Kind::Save)), "Ctrl+S");

    install(build({ section(std::nullopt, { { "ctrl-s", std::nullopt }, { "f9", "save" } }) }));
    // Reads the keymap installed now, while `before` goes on answering from its own, so the same
    // action gives two texts.
    auto text = shortcut_text(Command::of(Kind::Save));
    EXPECT_EQ(text, "F9");
    EXPECT_EQ(before->shortcut_text(Command::of(Kind::Save)), "Ctrl+S");
    EXPECT_EQ(current()->bindings().size(), 97u);

    install(build({}));
    // Texts handed out stay valid after another keymap replaced theirs.
    EXPECT_EQ(text, "F9");
    EXPECT_EQ(shortcut_text(Command::of(Kind::Save)), "Ctrl+S");
}

// A reader must get a whole keymap, old or new. The checks hold for both: there are 95 or 96 rows,
// and the writer binds only function keys, so open keeps its Ctrl+O.
TEST(KeymapCurrent, ReadersAndAWriterAtOnce)
{
    // The key runs from f1 to f12 and then starts again, so the 20 rounds end with f8.
    std::thread writer([] {
        for (int i = 0; i < 20; ++i)
            install(build({ section(std::nullopt, { { "f" + std::to_string(1 + i % 12), "save" } }) }));
    });
    for (int i = 0; i < 2000; ++i) {
        // The local keeps this keymap for the whole round, while shortcut_text below looks up the
        // installed one anew and may read a later one.
        auto keymap = current();
        EXPECT_GE(keymap->bindings().size(), 95u);
        EXPECT_FALSE(shortcut_text(Command::of(Kind::Open)).empty());
    }
    // Has to come before the last install, or the writer could still replace the defaults.
    // Destroying a std::thread that was not joined would also end the program.
    writer.join();
    install(build({}));
}
