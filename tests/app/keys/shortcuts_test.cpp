// keymap.json followed while the program runs, and changed from the Keyboard
// Shortcuts window: edits, resets and recorded keys, checked as the file's text.

#include "app/state/app.hpp"
#include "app/keys/model/shortcuts.hpp"
#include "app/keys/shortcuts_view.hpp"
#include "app/base/msg/config_folder_changed.hpp"
#include "app/base/msg/key_pressed.hpp"
#include "../app_driver.hpp"
#include "keymap/keymap.hpp"
#include "../../support/files.hpp"
#include "../../support/temp_dir.hpp"

#include <gtest/gtest.h>

namespace {

using app::ShortcutsMessage;
using keymap::Action;

constexpr std::string_view FILE_NAME = "keymap.json";

Action named(std::string_view name)
{
    auto action = Action::from_name(name);
    EXPECT_TRUE(action) << name;
    return action.value_or(Action::none());
}

keymap::Keystrokes keys_of(std::string_view text)
{
    auto keys = keymap::parse_keys(text);
    EXPECT_TRUE(keys) << text;
    return keys.value_or(keymap::Keystrokes {});
}

// What the installed keymap runs for the keys where no context holds.
Action runs(std::string_view keys)
{
    auto typed = keys_of(keys);
    return keymap::current()->resolve(typed, {}).action;
}

// A window whose focused pane shows the Keyboard Shortcuts view, with its
// configuration folder in a fresh temporary folder.
struct ShortcutsFixture {
    test::TempDir folder;
    app::App app;
    app::PaneAddress address;

    ShortcutsFixture()
    {
        keymap::install(keymap::build({}));
        app.settings.onboarded = true;
        app.config_dir = folder.path();
        auto pane = app::Pane::of_map(mindmap::Map::from_main_topic("Start"), std::nullopt, std::nullopt);
        pane.view = app::PaneView { app::PaneView::Kind::KeyboardShortcuts };
        auto [a, open] = app.open_window(std::move(pane), app::WindowPlacement::Centred);
        (void)std::move(open);
        address = a;
        app.focused_window = a.window;
    }
    ~ShortcutsFixture() { keymap::install(keymap::build({})); }

    std::filesystem::path file() const { return folder / FILE_NAME; }
    // The file's text after the header the program writes.
    std::string file_body() const
    {
        auto text = test::read_file(file());
        EXPECT_TRUE(text.starts_with(keymap::file::HEADER));
        return text.substr(std::min(text.size(), keymap::file::HEADER.size()));
    }

    void send(ShortcutsMessage m) { test::send(app, app::keys::shortcuts_message(std::move(m))); }
    void changed(std::vector<std::filesystem::path> paths)
    {
        auto shared = std::make_shared<std::vector<std::filesystem::path> const>(std::move(paths));
        test::send(app, app::Message(app::msg::ConfigFolderChanged { { folder.path(), shared } }));
    }
    void press(std::string_view key)
    {
        auto k = test::press_of(key);
        test::send(app, app::Message(app::msg::KeyPressed { address.window, { k, k.text } }));
    }
};

}

TEST(KeymapFileWatch, AChangedFileIsReadAgainOnlyUnderItsExactName)
{
    ShortcutsFixture f;
    test::write_file(f.file(), R"([{ "bindings": { "f9": "quit" } }])");
    f.changed({ f.folder / "config.toml", f.folder / "Keymap.json" });
    EXPECT_TRUE(runs("f9").is_none()) << "other names, also one differing in case, reload nothing";

    f.changed({ f.folder / "config.toml", f.file() });
    EXPECT_EQ(runs("f9"), named("quit"));

    std::filesystem::remove(f.file());
    f.changed({ f.file() });
    EXPECT_TRUE(runs("f9").is_none());
    EXPECT_TRUE(keymap::current()->errors().empty()) << "a deleted file is the defaults alone";
    EXPECT_FALSE(keymap::current()->is_unreadable());
}

TEST(KeymapFileWatch, TheProgramsOwnSaveComingBackInstallsNothing)
{
    ShortcutsFixture f;
    f.send({ ShortcutsMessage::Edit { { std::nullopt, keys_of("ctrl-s"), false } } });
    auto const after_edit = keymap::current();
    EXPECT_TRUE(runs("ctrl-s").is_none());
    f.changed({ f.file() });
    EXPECT_EQ(keymap::current(), after_edit) << "the text read back holds what is installed";
}

// The mend: a file that exists but cannot be read, or is not UTF-8, is not "no file".
TEST(KeymapFileWatch, AnUnreadableFileIsMarkedSoAndNeverWrittenOver)
{
    struct Case {
        char const* name;
        std::string bytes;
        bool folder;
        char const* error;
    } const cases[] = {
        { "not UTF-8", std::string("[{ \"bindings\": { \"f9\": \"quit\xff\" } }]"), false, "the file isn’t UTF-8 text" },
        { "a folder where the file should be", "", true, "“keymap.json” is now a folder" },
        { "not JSON", "[{ ", false, nullptr },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        ShortcutsFixture f;
        if (c.folder)
            std::filesystem::create_directory(f.file());
        else
            test::write_file(f.file(), c.bytes);
        f.changed({ f.file() });
        auto const installed = keymap::current();
        EXPECT_TRUE(installed->is_unreadable());
        ASSERT_EQ(installed->errors().size(), 1u);
        if (c.error) {
            EXPECT_EQ(installed->errors().front(), c.error);
        }

        f.send({ ShortcutsMessage::Edit { { std::nullopt, keys_of("ctrl-s"), false } } });
        f.send({ ShortcutsMessage::Reset { named("save") } });
        f.send({ ShortcutsMessage::StartRecording { { named("quit"), std::nullopt } } });
        f.press("ctrl-q");
        EXPECT_FALSE(f.app.keys.shortcuts.recording) << "the recording ends all the same";
        EXPECT_EQ(keymap::current(), installed);
        if (!c.folder) {
            EXPECT_EQ(test::read_file(f.file()), c.bytes);
        }
    }
}

TEST(ShortcutsMessages, EditsAndResetsWriteTheFileInTheProgramsLayout)
{
    ShortcutsFixture f;
    test::write_file(f.file(), "// mine\n[{ \"bindings\": { \"f9\": \"save\", \"ctrl-s\": null } }, { \"context\": \"note\", \"bindings\": { \"ctrl-s\": \"quit\" } }]");
    f.changed({ f.file() });

    // A default binding of open taken away in its own context: a null entry.
    f.send({ ShortcutsMessage::Edit { { std::nullopt, keys_of("control-o"), false } } });
    EXPECT_EQ(f.file_body(),
        "[\n  {\n    \"bindings\": {\n      \"f9\": \"save\",\n      \"ctrl-s\": null,\n      \"ctrl-o\": null\n    }\n  },\n"
        "  {\n    \"context\": \"note\",\n    \"bindings\": {\n      \"ctrl-s\": \"quit\"\n    }\n  }\n]\n");
    EXPECT_TRUE(runs("ctrl-o").is_none());

    // Reset of save: the user's f9 and the null on its default keys go; quit keeps
    // ctrl-s in notes.
    f.send({ ShortcutsMessage::Reset { named("save") } });
    EXPECT_EQ(f.file_body(),
        "[\n  {\n    \"bindings\": {\n      \"ctrl-o\": null\n    }\n  },\n"
        "  {\n    \"context\": \"note\",\n    \"bindings\": {\n      \"ctrl-s\": \"quit\"\n    }\n  }\n]\n");
    EXPECT_EQ(runs("ctrl-s"), named("save"));
    EXPECT_FALSE(f.app.keys.shortcuts.saved_error);

    // The user's own binding removed: the default of the same keys applies again.
    f.send({ ShortcutsMessage::Edit { { std::nullopt, keys_of("ctrl-o"), true } } });
    EXPECT_EQ(runs("ctrl-o"), named("open"));
}

TEST(ShortcutsMessages, WithoutAConfigurationFolderTheChangeHoldsAndTheErrorShows)
{
    ShortcutsFixture f;
    f.app.config_dir.reset();
    f.send({ ShortcutsMessage::Edit { { std::nullopt, keys_of("ctrl-s"), false } } });
    EXPECT_TRUE(runs("ctrl-s").is_none());
    EXPECT_EQ(f.app.keys.shortcuts.saved_error, "there's no folder for settings");
}

TEST(ShortcutsMessages, RecordingStartsCancelsAndEndsWithAnEdit)
{
    ShortcutsFixture f;
    f.app.keys.shortcuts.notice = app::keys::ShortcutNotice { named("quit"), "old" };
    f.send({ ShortcutsMessage::StartRecording { { named("italic"), std::nullopt } } });
    ASSERT_TRUE(f.app.keys.shortcuts.recording);
    EXPECT_FALSE(f.app.keys.shortcuts.notice->text) << "a new recording clears the notice's text";
    f.send({ ShortcutsMessage::CancelRecording {} });
    EXPECT_FALSE(f.app.keys.shortcuts.recording);

    f.send({ ShortcutsMessage::StartRecording { { named("italic"), std::nullopt } } });
    f.press("escape");
    EXPECT_FALSE(f.app.keys.shortcuts.recording) << "Escape cancels";
    EXPECT_FALSE(std::filesystem::exists(f.file()));
}

TEST(KeyRecording, ARecordedChordBindsTheActionAndNamesWhatElseItRuns)
{
    ShortcutsFixture f;
    // Italic's built-in binding has no context, so the new one has none either.
    f.send({ ShortcutsMessage::StartRecording { { named("italic"), std::nullopt } } });
    f.press("ctrl-b");
    EXPECT_FALSE(f.app.keys.shortcuts.recording);
    ASSERT_TRUE(f.app.keys.shortcuts.notice);
    EXPECT_EQ(f.app.keys.shortcuts.notice->text, "Ctrl+B also runs Bold.");
    EXPECT_EQ(f.file_body(), "[\n  {\n    \"bindings\": {\n      \"ctrl-b\": \"italic\"\n    }\n  }\n]\n");
    EXPECT_EQ(runs("ctrl-b"), named("italic"));

    // Replacing connect's default (context "map") with ctrl-q: the default is taken
    // away with null and the new keys go to the same context.
    f.send({ ShortcutsMessage::StartRecording { { named("connect"), keymap::KeymapEdit { "map", keys_of("ctrl-l"), false } } } });
    f.press("ctrl-q");
    EXPECT_FALSE(f.app.keys.shortcuts.notice->text);
    EXPECT_EQ(f.file_body(),
        "[\n  {\n    \"bindings\": {\n      \"ctrl-b\": \"italic\"\n    }\n  },\n"
        "  {\n    \"context\": \"map\",\n    \"bindings\": {\n      \"ctrl-l\": null,\n      \"ctrl-q\": \"connect\"\n    }\n  }\n]\n");

    // The same chord as the binding being changed leaves the file alone.
    auto const before = test::read_file(f.file());
    f.send({ ShortcutsMessage::StartRecording { { named("italic"), keymap::KeymapEdit { std::nullopt, keys_of("ctrl-b"), true } } } });
    f.press("ctrl-b");
    EXPECT_EQ(test::read_file(f.file()), before);
}

// A key that types, edits or moves the caret in some field (a letter or Space without
// Ctrl, Alt or the Windows key; Backspace, Delete, an arrow, Home, End, Page Up or Down,
// Tab or Enter with any of them) is recorded where no text is being typed: the action's
// own context joined with !typing, so the key still types and edits in notes, names and
// a map's focused node; the notice says so. Other Ctrl and Alt chords, and F keys, keep
// the action's context.
TEST(KeyRecording, AKeyThatTypesOrEditsIsBoundOnlyWhereNoTextIsTyped)
{
    char const* const ALT_DOWN_NOTICE = "Alt+Down runs Show Todos where no text is being typed. Alt+Down also runs Move Line Down.";
    struct Case {
        char const* key;
        char const* action;
        std::optional<keymap::KeymapEdit> replacing;
        char const* context; // of the new binding; null: none
        char const* notice; // null: none
    };
    Case const cases[] = {
        { "q", "show-todos", std::nullopt, "!typing", "Q runs Show Todos where no text is being typed." },
        { "shift-q", "show-todos", std::nullopt, "!typing", "Shift+Q runs Show Todos where no text is being typed." },
        { "space", "show-todos", std::nullopt, "!typing", "Space runs Show Todos where no text is being typed. Space also runs Mark Card Done." },
        { "backspace", "sort-todos-ascending", std::nullopt, "!typing",
            "Backspace runs Sort Todos (Ascending) where no text is being typed. Backspace also runs Delete." },
        { "delete", "sort-todos-ascending", std::nullopt, "!typing",
            "Delete runs Sort Todos (Ascending) where no text is being typed. Delete also runs Delete." },
        { "left", "show-graph", std::nullopt, "!typing", "Left runs Show Graph where no text is being typed. Left also runs Select Node to the Left." },
        { "shift-right", "show-graph", std::nullopt, "!typing", "Shift+Right runs Show Graph where no text is being typed." },
        { "home", "show-graph", std::nullopt, "!typing", "Home runs Show Graph where no text is being typed." },
        { "pagedown", "show-graph", std::nullopt, "!typing", "Page Down runs Show Graph where no text is being typed." },
        { "tab", "show-graph", std::nullopt, "!typing", "Tab runs Show Graph where no text is being typed. Tab also runs Add Child." },
        { "enter", "show-graph", std::nullopt, "!typing", "Enter runs Show Graph where no text is being typed. Enter also runs Open Card." },
        { "x", "connect", keymap::KeymapEdit { "map", keys_of("ctrl-l"), false }, "map && !typing",
            "X runs Connect To\u2026 where no text is being typed." },
        // A map's focused node takes a letter as typing, so !editing is not enough.
        { "r", "rename", keymap::KeymapEdit { "map && !editing", keys_of("f2"), false }, "map && !editing && !typing",
            "R runs Rename where no text is being typed." },
        // Already kept from typing: the context stays.
        { "r", "show-todos", keymap::KeymapEdit { "todos", keys_of("f9"), true }, "todos", nullptr },
        { "ctrl-backspace", "show-graph", std::nullopt, "!typing", "Ctrl+Backspace runs Show Graph where no text is being typed." },
        { "ctrl-delete", "show-graph", std::nullopt, "!typing", "Ctrl+Delete runs Show Graph where no text is being typed." },
        { "ctrl-left", "show-todos", std::nullopt, "!typing", "Ctrl+Left runs Show Todos where no text is being typed." },
        { "ctrl-shift-right", "show-todos", std::nullopt, "!typing", "Ctrl+Shift+Right runs Show Todos where no text is being typed." },
        { "ctrl-home", "show-todos", std::nullopt, "!typing", "Ctrl+Home runs Show Todos where no text is being typed." },
        { "ctrl-end", "show-todos", std::nullopt, "!typing", "Ctrl+End runs Show Todos where no text is being typed." },
        { "alt-down", "show-todos", std::nullopt, "!typing", ALT_DOWN_NOTICE },
        { "ctrl-q", "show-todos", std::nullopt, nullptr, nullptr },
        { "ctrl-space", "show-todos", std::nullopt, nullptr, nullptr },
        { "f7", "show-todos", std::nullopt, nullptr, nullptr },
        { "insert", "show-todos", std::nullopt, nullptr, nullptr },
    };
    // Where the keys type: a note's page, a node's name field, a map's focused node.
    keymap::ContextSet const typing_places[] = {
        keymap::pane_contexts({ .has_note = true, .note_takes_typing = true }),
        keymap::pane_contexts({ .is_renaming = true, .has_focused_node = true }),
        keymap::pane_contexts({ .has_focused_node = true }),
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.key);
        ShortcutsFixture f;
        f.send({ ShortcutsMessage::StartRecording { { named(c.action), c.replacing } } });
        f.press(c.key);
        ASSERT_TRUE(f.app.keys.shortcuts.notice);
        EXPECT_EQ(f.app.keys.shortcuts.notice->text, c.notice ? std::optional<std::string>(c.notice) : std::nullopt);
        auto const body = f.file_body();
        if (c.context)
            EXPECT_NE(body.find(std::string("\"context\": \"") + c.context + "\""), std::string::npos) << body;
        else
            EXPECT_EQ(body.find("\"context\""), std::string::npos) << body;
        auto const typed = keys_of(c.key);
        auto const nothing_typed = c.replacing && c.replacing->context == "todos" ? keymap::ContextSet::of({ keymap::Context::Todos })
                                                                                 : keymap::ContextSet::of({ keymap::Context::Map });
        EXPECT_EQ(keymap::current()->resolve(typed, nothing_typed).action, named(c.action)) << "where nothing is typed the key runs the action";
        if (c.context) {
            for (auto place : typing_places)
                EXPECT_NE(keymap::current()->resolve(typed, place).action, named(c.action)) << "where text is typed the key types";
        }
    }
}

TEST(ShortcutsList, FiltersByTitleNameOrKeysAndHidesOverriddenBindings)
{
    keymap::install(keymap::load(std::string_view(R"([
        { "bindings": { "ctrl-w": "quit", "ctrl-o": null } },
    ])")));
    auto const keymap = keymap::current();
    auto passing = [&](std::string_view query) {
        std::vector<std::string_view> names;
        for (auto const& listed : app::keys::listed_actions()) {
            auto shown = app::keys::shown_bindings(*keymap, listed.action);
            if (app::keys::shortcut_matches(query, listed.title, listed.action, *keymap, shown))
                names.push_back(listed.action.name());
        }
        return names;
    };
    using Names = std::vector<std::string_view>;
    EXPECT_EQ(passing("ctrl+shift+s"), (Names { "save-as" })) << "by the shown keys";
    EXPECT_EQ(passing("ctrl-alt-s"), (Names { "save-all" })) << "by the keys as keymap.json writes them";
    EXPECT_EQ(passing("ctrl-w"), (Names { "quit" })) << "close's ctrl-w is overridden, so not shown";
    EXPECT_TRUE(passing("ctrl-o").empty()) << "taken away with null";
    EXPECT_EQ(passing("toggle-side"), (Names { "toggle-sidebar" })) << "by the name";
    EXPECT_TRUE(passing("qqqq").empty());

    auto const& listed = app::keys::listed_actions();
    EXPECT_EQ(listed.size(), ::command::TITLE_COUNT + 5);
    EXPECT_EQ(listed[::command::TITLE_COUNT].title, "Command Palette…");
    EXPECT_EQ(listed.back().action.name(), "navigate-right");
    keymap::install(keymap::build({}));
}
