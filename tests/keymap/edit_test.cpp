// Edits of the user's sections, checked as the file text the program then writes.

#include "keymap/edit.hpp"
#include "keymap/keymap.hpp"

#include <gtest/gtest.h>

using namespace keymap;

namespace {

// Reads a text that is expected to be valid. A failure is recorded with the reader's message and
// an empty list is returned, because an ASSERT cannot be used in a function that returns a value.
std::vector<file::Section> sections_of(std::string_view text)
{
    auto read = file::read_sections(text);
    EXPECT_TRUE(read) << (read ? "" : read.error().message);
    return read ? std::move(read).value() : std::vector<file::Section> {};
}

// The file text after the header.
std::string body(std::vector<file::Section> const& sections)
{
    auto text = file::write_text(sections);
    EXPECT_TRUE(text.starts_with(file::HEADER));
    // Cutting the header off here keeps the expected texts in the tests independent of its
    // wording.
    return text.substr(file::HEADER.size());
}

// Falls back to an empty sequence after recording the failure, so the caller never reads from an
// empty optional.
Keystrokes keys_of(std::string_view text)
{
    auto keys = parse_keys(text);
    EXPECT_TRUE(keys) << text;
    return keys.value_or(Keystrokes {});
}

// A null pointer stands for a section without a context, which is different from a context that is
// an empty text.
std::optional<std::string> ctx(char const* text)
{
    return text ? std::optional<std::string>(text) : std::nullopt;
}

// Holds the traps for the edits: control-b and ctrl-b are the same keys in two spellings, the two
// contexts with !editing mean the same but differ in their blanks, and the note section is empty
// from the start.
constexpr std::string_view THREE_CONTEXTS = R"([
  { "bindings": { "ctrl-b": "italic" } },
  { "context": "map", "bindings": { "control-b": "open", "ctrl-k": "save" } },
  { "context": "map && !editing", "bindings": { "ctrl-b": "save" } },
  { "context": "map&&!editing", "bindings": { "ctrl-b": "quit" } },
  { "context": "note", "bindings": {} },
])";

}

// Keys are matched by meaning and contexts by their exact text, so removing ctrl-b from map also
// takes control-b but leaves both "map && !editing" spellings alone. A section left without
// bindings disappears, and so does one that was already empty, whichever context it has.
TEST(KeymapRemoveKeys, TouchesOnlyItsOwnContextAndDropsEmptySections)
{
    struct Case {
        char const* name;
        char const* context;
        char const* keys;
        char const* expected;
    } const cases[] = {
        { "map: the same keys written with control go, the emptied note section too", "map", "ctrl-b",
            "[\n  {\n    \"bindings\": {\n      \"ctrl-b\": \"italic\"\n    }\n  },\n"
            "  {\n    \"context\": \"map\",\n    \"bindings\": {\n      \"ctrl-k\": \"save\"\n    }\n  },\n"
            "  {\n    \"context\": \"map && !editing\",\n    \"bindings\": {\n      \"ctrl-b\": \"save\"\n    }\n  },\n"
            "  {\n    \"context\": \"map&&!editing\",\n    \"bindings\": {\n      \"ctrl-b\": \"quit\"\n    }\n  }\n]\n" },
        { "no context: only the section without one", nullptr, "ctrl-b",
            "[\n  {\n    \"context\": \"map\",\n    \"bindings\": {\n      \"control-b\": \"open\",\n      \"ctrl-k\": \"save\"\n    }\n  },\n"
            "  {\n    \"context\": \"map && !editing\",\n    \"bindings\": {\n      \"ctrl-b\": \"save\"\n    }\n  },\n"
            "  {\n    \"context\": \"map&&!editing\",\n    \"bindings\": {\n      \"ctrl-b\": \"quit\"\n    }\n  }\n]\n" },
        { "context texts compare as text, spaces and all", "map&&!editing", "ctrl-b",
            "[\n  {\n    \"bindings\": {\n      \"ctrl-b\": \"italic\"\n    }\n  },\n"
            "  {\n    \"context\": \"map\",\n    \"bindings\": {\n      \"control-b\": \"open\",\n      \"ctrl-k\": \"save\"\n    }\n  },\n"
            "  {\n    \"context\": \"map && !editing\",\n    \"bindings\": {\n      \"ctrl-b\": \"save\"\n    }\n  }\n]\n" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // Read afresh for each row, since remove_keys changes the list in place.
        auto sections = sections_of(THREE_CONTEXTS);
        remove_keys(sections, ctx(c.context), c.keys);
        EXPECT_EQ(body(sections), c.expected);
    }
}

// set_keys first removes the keys from all sections of the context, then appends the binding to
// the last one. In the second row ctrl-q leaves the first map section, which vanishes with the
// empty one behind it, and control-q is added after f5, spelled as it was passed in.
TEST(KeymapSetKeys, AppendsToTheLastSectionOfTheContextOrANewOne)
{
    struct Case {
        char const* name;
        char const* text;
        char const* context;
        char const* keys;
        // Null binds the keys to no action, which is written as a JSON null; it does not mean that
        // the binding is left out.
        char const* action;
        char const* expected;
    } const cases[] = {
        { "a context without a section gets one at the end", R"([{ "bindings": { "ctrl-b": "italic" } }])", "note", "ctrl-q",
            "quit",
            "[\n  {\n    \"bindings\": {\n      \"ctrl-b\": \"italic\"\n    }\n  },\n"
            "  {\n    \"context\": \"note\",\n    \"bindings\": {\n      \"ctrl-q\": \"quit\"\n    }\n  }\n]\n" },
        { "two sections of the context: the later one, after the keys left the earlier",
            R"([{ "context": "map", "bindings": { "ctrl-q": "open" } }, { "bindings": {} }, { "context": "map", "bindings": { "f5": "save" } }])",
            "map", "control-q", nullptr,
            "[\n  {\n    \"context\": \"map\",\n    \"bindings\": {\n      \"f5\": \"save\",\n      \"control-q\": null\n    }\n  }\n]\n" },
        { "an empty file", "", nullptr, "ctrl-shift-o", "open",
            "[\n  {\n    \"bindings\": {\n      \"ctrl-shift-o\": \"open\"\n    }\n  }\n]\n" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto sections = sections_of(c.text);
        // Passing the null pointer on as an empty optional avoids building a string from it.
        set_keys(sections, ctx(c.context), c.keys, c.action ? std::optional<std::string>(c.action) : std::nullopt);
        EXPECT_EQ(body(sections), c.expected);
    }
}

TEST(KeymapApplyEdit, NullsADefaultOrDeletesTheUsersOwn)
{
    // Both edits below work on this one list in turn, so the second expected text still contains
    // the null that the first edit added.
    auto sections = sections_of(R"([{ "context": "map", "bindings": { "ctrl-l": "save" } }])");
    // A default binding: its keys are bound to null in its own context, canonically written.
    apply_edit({ ctx("map && !editing"), keys_of("control-enter"), false }, sections);
    EXPECT_EQ(body(sections),
        "[\n  {\n    \"context\": \"map\",\n    \"bindings\": {\n      \"ctrl-l\": \"save\"\n    }\n  },\n"
        "  {\n    \"context\": \"map && !editing\",\n    \"bindings\": {\n      \"ctrl-enter\": null\n    }\n  }\n]\n");
    // The user's own: deleted, so the default of the same keys applies again.
    apply_edit({ ctx("map"), keys_of("ctrl-l"), true }, sections);
    // build lays the user's sections over the default bindings, so the lookup shows what the keys
    // do after the edit and not just what the list holds.
    auto keymap = build(sections);
    auto chord = keys_of("ctrl-l");
    EXPECT_EQ(keymap.resolve(chord, ContextSet::of({ Context::Map })).action, *Action::from_name("connect"));
    // The map section is gone because ctrl-l was its only binding; deleting it leaves no null
    // behind, which would have blocked the default.
    EXPECT_EQ(body(sections), "[\n  {\n    \"context\": \"map && !editing\",\n    \"bindings\": {\n      \"ctrl-enter\": null\n    }\n  }\n]\n");
}

TEST(KeymapDefaultBindingsOf, OnlyBuiltInRowsAlsoWhenTakenAway)
{
    // The user's text both takes defaults away and adds keys of its own. A default row has to be
    // listed even while a null disables it, as it is what a reset goes back to, while f9 and f8
    // must not show up.
    auto keymap = load(std::string_view(R"([
        { "bindings": { "ctrl-s": null, "f9": "save", "f8": "quit" } },
        { "context": "map", "bindings": { "ctrl-j": null } },
    ])"));
    EXPECT_EQ(keymap.default_bindings_of(*Action::from_name("save")), (std::vector<DefaultBinding> { { std::nullopt, "ctrl-s" } }));
    EXPECT_EQ(keymap.default_bindings_of(*Action::from_name("follow-connection")),
        (std::vector<DefaultBinding> { { ctx("map"), "ctrl-j" } }));
    // quit is bound only by the user's f8, so there is no default to report.
    EXPECT_TRUE(keymap.default_bindings_of(*Action::from_name("quit")).empty());
    // One action may have several default rows, one for each context, and they are compared in
    // order.
    EXPECT_EQ(keymap.default_bindings_of(*Action::from_name("navigate-left")),
        (std::vector<DefaultBinding> { { ctx("map && !editing"), "left" }, { ctx("board && !editing"), "left" } }));
}

TEST(KeymapResetAction, GivesBackTheDefaultsButKeepsOtherActionsOnTheirKeys)
{
    // save's default is ctrl-s without context. The user bound f9 to save, took
    // ctrl-s away twice (once under another context text), and gave ctrl-s to quit in note.
    auto sections = sections_of(R"([
        { "bindings": { "f9": "save", "ctrl-s": null, "f8": "quit" } },
        { "context": "note", "bindings": { "ctrl-s": "quit" } },
        { "context": "map", "bindings": { "control-s": null } },
        { "bindings": { "ctrl-shift-s": "save" } },
    ])");
    // Both keys bound to save go, f9 and ctrl-shift-s, and so does the null on ctrl-s in the
    // section without a context, because that is where the default lives. The null under map
    // stays, as its context text is not the default's, and ctrl-s in note stays because it runs
    // another action. The last section ends up empty and is dropped.
    reset_action(sections, "save", { { std::nullopt, "ctrl-s" } });
    EXPECT_EQ(body(sections),
        "[\n  {\n    \"bindings\": {\n      \"f8\": \"quit\"\n    }\n  },\n"
        "  {\n    \"context\": \"note\",\n    \"bindings\": {\n      \"ctrl-s\": \"quit\"\n    }\n  },\n"
        "  {\n    \"context\": \"map\",\n    \"bindings\": {\n      \"control-s\": null\n    }\n  }\n]\n");
}
