/*
 * Checks the keymap file from its text to the keymap built from it. read_sections turns JSON with
 * comments and trailing commas into sections or an error with a position, and write_text produces
 * the file text again behind a fixed header. read_from_disk tells a missing file from a readable
 * and an unreadable one, and load turns that finding into a keymap that may or may not accept
 * edits. Most tests compare exact messages or bytes, so a change of wording or layout shows up
 * here.
 */
#include "keymap/context.hpp"
#include "keymap/file.hpp"
#include "keymap/keymap.hpp"

#include "support/files.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

using namespace keymap;
using namespace keymap::file;

namespace {

// On a failure the message is recorded and an empty list returned, so the caller's comparison can
// still run without touching a missing value.
std::vector<Section> read_ok(std::string_view text)
{
    auto read = read_sections(text);
    EXPECT_TRUE(read) << (read ? "" : read.error().message);
    return read ? read.value() : std::vector<Section> {};
}

}

TEST(KeymapFileRead, TextsWithoutSections)
{
    // Blank text, Unicode blanks included, and text made only of comments count as an empty list,
    // not as a syntax error.
    for (std::string_view text : { "", " \r\n\t", "\u00a0\u3000", "// only a comment", "/* block */\n// line", "[]", " [ ] \n" }) {
        SCOPED_TRACE(std::string(text));
        EXPECT_TRUE(read_ok(text).empty());
    }
    EXPECT_TRUE(read_ok(STARTER_TEXT).empty());
}

TEST(KeymapFileRead, SectionsAsWritten)
{
    struct Case {
        std::string_view name;
        std::string_view text;
        std::vector<Section> sections;
    };
    // Bindings are kept as a list of pairs, not a map, so repeated keys and their order survive. A
    // null action becomes an empty optional, and a null context reads the same as a missing one. A
    // section may also be an array of context and bindings, either of which may be left out at the
    // end. Keys and contexts are taken as plain text at this stage, so even ones that name no
    // keystroke or context are read.
    Case const cases[] = {
        { "both members", R"([{"context": "map && !editing", "bindings": {"h": "navigate-left", "ctrl-o": null}}])",
            { { "map && !editing", { { "h", "navigate-left" }, { "ctrl-o", std::nullopt } } } } },
        { "no bindings member", R"([{"context": "map"}])", { { "map", {} } } },
        { "keys written twice give two entries", R"([{"bindings": {"ctrl-k": "open", "a": "save", "ctrl-k": null}}])",
            { { std::nullopt, { { "ctrl-k", "open" }, { "a", "save" }, { "ctrl-k", std::nullopt } } } } },
        { "null context", R"([{"context": null, "bindings": {}}])", { { std::nullopt, {} } } },
        { "other keys ignored", R"([{"when": 5, "bindings": {"a": "open"}, "extra": [1, {}]}])", { { std::nullopt, { { "a", "open" } } } } },
        { "other keys may repeat, with repeats inside", R"([{"when": {"k": 1, "k": 2}, "when": [], "bindings": {"a": "open"}}])",
            { { std::nullopt, { { "a", "open" } } } } },
        { "by position", R"([["note", {"ctrl-d": "open"}], [null], []])",
            { { "note", { { "ctrl-d", "open" } } }, { std::nullopt, {} }, { std::nullopt, {} } } },
        { "keys written twice by position", R"([[null, {"a": "open", "a": null}]])",
            { { std::nullopt, { { "a", "open" }, { "a", std::nullopt } } } } },
        { "trailing commas, also before comments",
            "[\n  {\n    \"bindings\": {\n      \"a\": \"open\", // last entry\n    }, /* last member */\n  },\n  // last section\n]",
            { { std::nullopt, { { "a", "open" } } } } },
        { "comment marks and commas inside strings stay",
            R"([{"context": "map, // no /* comment */", "bindings": {"ctrl-,": "a,b//c"}}])",
            { { "map, // no /* comment */", { { "ctrl-,", "a,b//c" } } } } },
        { "an escaped quote does not end the string",
            R"([{"bindings": {"x\" // y": "open"}}])", { { std::nullopt, { { "x\" // y", "open" } } } } },
        { "a slash right after the opening of a block comment does not close it",
            "[/*/ {\"bindings\": 1} */]", {} },
        { "CRLF line ends", "[\r\n  {\"bindings\": {\"a\": \"open\"}}, // c\r\n]\r\n", { { std::nullopt, { { "a", "open" } } } } },
        { "escapes decoded", R"([{"bindings": {"ctrl-\\": "toggle-sidebar", "\u00e9": null}}])",
            { { std::nullopt, { { "ctrl-\\", "toggle-sidebar" }, { "é", std::nullopt } } } } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        EXPECT_EQ(read_ok(c.text), c.sections);
    }
}

TEST(KeymapFileRead, ErrorsWithTheirPositions)
{
    struct Case {
        std::string_view name;
        std::string_view text;
        std::string_view error;
    };
    // Lines and columns count from 1, and column 0 means that nothing was read on that line yet. A
    // wrong scalar is reported at its last character, a wrong object or array at its opening
    // bracket: the null after "bindings" fills columns 15 to 18 and is reported at 18. A repeated
    // field is reported at the closing quote of its second name. Dropped commas no longer count,
    // so in "[{},,]" the bracket is reported at column 5, not 6.
    Case const cases[] = {
        { "top level not an array", "{}", "invalid type: map, expected a sequence at line 1 column 1" },
        { "top level an object with repeated keys", R"({"a": 1, "a": 2})", "invalid type: map, expected a sequence at line 1 column 1" },
        { "section neither object nor array", "[\n  5\n]", "invalid type: integer `5`, expected struct Section at line 2 column 3" },
        { "bindings not an object", R"([{"bindings": ["a"]}])", "invalid type: sequence, expected keystrokes and the actions they run at line 1 column 15" },
        { "bindings null", R"([{"bindings": null}])", "invalid type: null, expected keystrokes and the actions they run at line 1 column 18" },
        { "context not a string", R"([{"context": 1}])", "invalid type: integer `1`, expected a string at line 1 column 14" },
        { "action not a string", R"([{"bindings": {"a": true}}])", "invalid type: boolean `true`, expected a string at line 1 column 24" },
        { "context twice", R"([{"context": "map", "context": "note"}])", "duplicate field `context` at line 1 column 29" },
        { "bindings twice", "[{\"bindings\": {},\n\"bindings\": {}}]", "duplicate field `bindings` at line 2 column 10" },
        { "a third element", R"([[null, {}, 3]])", "invalid length 3, expected a context and bindings at line 1 column 13" },
        { "text after the array", "[]\n// fine\nx", "trailing characters at line 3 column 1" },
        { "a second array", "[] []", "trailing characters at line 1 column 4" },
        // Only the last of the two is dropped.
        { "two commas before a bracket", "[{},,]", "syntax error while parsing value - unexpected ']'; expected '[', '{', or a literal at line 1 column 5" },
        // A comma with nothing before it is no trailing comma, and stays.
        { "comma alone in a list", "[,]", "syntax error while parsing value - unexpected ','; expected '[', '{', or a literal at line 1 column 2" },
        { "comma alone in bindings", R"([{"bindings":{,}},])", "syntax error while parsing object key - unexpected ','; expected string literal at line 1 column 15" },
        { "comma before the array", ",[]", "syntax error while parsing value - unexpected ','; expected '[', '{', or a literal at line 1 column 1" },
        { "end inside a list", "[{}", "EOF while parsing a list at line 1 column 3" },
        { "end after an opening bracket", "[\n", "EOF while parsing a list at line 2 column 0" },
        { "end inside an object", R"([{"bindings")", "EOF while parsing an object at line 1 column 12" },
        { "end after a colon", R"([{"bindings":)", "EOF while parsing a value at line 1 column 13" },
        { "end after a comma of a list", "[{},", "EOF while parsing a value at line 1 column 4" },
        { "end inside a string", R"([{"bindings": {"ctrl)", "EOF while parsing a string at line 1 column 20" },
        // The comment removes the rest of the file but keeps its line breaks.
        { "unclosed block comment", "[\n/* {\n\n}\n", "EOF while parsing a list at line 5 column 0" },
        // The first "*/" ends the comment; what follows is read and fails. Columns
        // count the text without the comment.
        { "block comments do not nest", "[/* a /* b */ c */]", "syntax error while parsing value - invalid literal at line 1 column 3" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        auto read = read_sections(c.text);
        // There is an error to read only if the parse failed, so this must stop the test
        // otherwise.
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error().message, c.error);
    }
}

// The header names every context a binding may use, and the guard that a shortcut
// recorded in the Keyboard Shortcuts window is written with.
TEST(KeymapFileWrite, TheHeaderNamesEveryContextAndTheRecordingsGuard)
{
    // An unknown name is parsed on purpose: its error message lists the contexts the parser knows,
    // so the header is compared with that list and not with a copy that would have to be kept in
    // step.
    auto const unknown = keymap::ContextExpr::parse("nowhere");
    ASSERT_FALSE(unknown);
    std::string_view const known_ones = "known ones are ";
    auto const& error = unknown.error();
    auto const known = error.substr(error.find(known_ones) + known_ones.size());
    // The header's comment lines read as one text.
    std::string text(HEADER);
    // Each pass replaces a line break and its comment mark, four characters, by one blank. Without
    // this a list that wraps onto the next line would not be found.
    for (auto at = text.find("\n// "); at != std::string::npos; at = text.find("\n// "))
        text.replace(at, 4, " ");
    // The comma after the list makes sure that the last name is matched as a whole and not as the
    // start of a longer one.
    EXPECT_NE(text.find("Contexts: " + known + ","), std::string::npos) << text;
    EXPECT_NE(text.find("\"!typing\""), std::string::npos) << text;
}

TEST(KeymapFileWrite, ExactBytes)
{
    // The sizes are pinned in bytes, so any edit of the header or the starter text has to update
    // these numbers as well.
    EXPECT_EQ(HEADER.size(), 558u);
    EXPECT_EQ(STARTER_TEXT.size(), 714u);
    EXPECT_TRUE(STARTER_TEXT.starts_with(HEADER));

    EXPECT_EQ(write_text({}), std::string(HEADER) + "[]\n");

    // A section without a context is written without that member, not with a null, and empty
    // bindings stay on one line as {}.
    std::vector<Section> const sections = {
        { std::nullopt, { { "ctrl-k", "link" }, { "ctrl-o", std::nullopt } } },
        { "map", {} },
    };
    EXPECT_EQ(write_text(sections), std::string(HEADER)
            + "[\n"
              "  {\n"
              "    \"bindings\": {\n"
              "      \"ctrl-k\": \"link\",\n"
              "      \"ctrl-o\": null\n"
              "    }\n"
              "  },\n"
              "  {\n"
              "    \"context\": \"map\",\n"
              "    \"bindings\": {}\n"
              "  }\n"
              "]\n");

    std::vector<Section> const escaped = { { "é && \"q\" \\ /", { { "ctrl-\\", "a\tb\x01" } } } };
    EXPECT_EQ(write_text(escaped), std::string(HEADER)
            + "[\n"
              "  {\n"
              "    \"context\": \"é && \\\"q\\\" \\\\ /\",\n"
              "    \"bindings\": {\n"
              "      \"ctrl-\\\\\": \"a\\tb\\u0001\"\n"
              "    }\n"
              "  }\n"
              "]\n");
}

TEST(KeymapFileWrite, ReadsBackToTheSameSections)
{
    // Empty sections must survive here, since write_text does not tidy up as the edits do. The
    // last list puts comment marks, a line separator and control characters inside strings, where
    // the removal of comments on reading must leave them alone.
    std::vector<std::vector<Section>> const lists = {
        {},
        { { std::nullopt, {} } },
        { { "map && !editing", { { "h", "navigate-left" } } }, { std::nullopt, { { "secondary-shift-o", "open" }, { "secondary-o", std::nullopt } } } },
        { { "\"\\\n\u2028", { { "\x1f", "\x7f" }, { "/*", "//" } } } },
    };
    for (auto const& sections : lists) {
        auto text = write_text(sections);
        EXPECT_EQ(read_ok(text), sections) << text;
        EXPECT_EQ(text.find('\r'), std::string::npos);
    }
}

TEST(KeymapFileReadFromDisk, MissingTextAndUnreadable)
{
    test::TempDir dir;
    auto path = dir / "keymap.json";
    // A missing file is a normal state: it gives a keymap without errors that can be edited,
    // unlike the unreadable ones further down.
    EXPECT_EQ(read_from_disk(path).state, Found::State::Missing);
    auto missing = load(read_from_disk(path));
    EXPECT_TRUE(missing.errors().empty());
    EXPECT_TRUE(missing.accepts_edits());

    test::write_file(path, "[{\"bindings\": {\"f9\": \"save\"}}]");
    auto found = read_from_disk(path);
    EXPECT_EQ(found.state, Found::State::Text);
    // The user's f9 has to win over the built-in keys of the same command when one shortcut is
    // chosen for display.
    EXPECT_EQ(load(found).shortcut_text(command::Command::of(command::Kind::Save)), "F9");

    // A file that is there but not UTF-8 is not taken for no file: its bindings
    // are not in force, and edits are refused so it is never written over.
    test::write_file(path, "[{\"bindings\": {\"f9\": \"sav\xe9\"}}]");
    auto latin1 = load(read_from_disk(path));
    EXPECT_TRUE(latin1.is_unreadable());
    EXPECT_FALSE(latin1.accepts_edits());
    EXPECT_EQ(latin1.errors(), (std::vector<std::string> { "the file isn’t UTF-8 text" }));
    // Only the built-in bindings are left, so this number has to follow whenever one of them is
    // added or removed.
    EXPECT_EQ(latin1.bindings().size(), 95u);

    // Nor one without text, which says what it holds.
    for (auto const& [bytes, why] : { std::pair<std::string, char const*> { "", "is empty" }, { std::string(8, '\0'), "holds NUL bytes, not text" } }) {
        // The NUL bytes are given with an explicit length, because a string built from a literal
        // would end at the first of them.
        test::write_file(path, bytes);
        auto empty = load(read_from_disk(path));
        EXPECT_TRUE(empty.is_unreadable());
        EXPECT_EQ(empty.errors(), (std::vector<std::string> { why }));
    }

    // Neither is a folder in its place.
    std::filesystem::remove(path);
    // The file has to be removed first, as a directory cannot be created under a name that is
    // already taken by one.
    std::filesystem::create_directory(path);
    auto folder = read_from_disk(path);
    EXPECT_EQ(folder.state, Found::State::Unreadable);
    // For an unreadable file, text carries the reason instead of the content. Its wording is left
    // open here; it only has to be there, and load must pass it on unchanged as the single error.
    EXPECT_FALSE(folder.text.empty());
    auto keymap = load(folder);
    EXPECT_TRUE(keymap.is_unreadable());
    EXPECT_EQ(keymap.errors(), (std::vector<std::string> { folder.text }));
}
