/*
 * Checks the command line without opening a window or exporting a map. choose_mode picks a mode
 * from the first argument, themes_listing gives the theme colours as text, and run acts on the
 * mode, writes to the two streams it is given and returns the exit code. The listing tests cut the
 * text into lines and single items with the helpers below. The run tests pass in recording
 * runners, which note the arguments they get and return a prepared result, so both success and
 * failure can be played through.
 */
#include "platform/cli.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Args = std::vector<std::string>;

// A newline at the very end adds no empty last line: "a\nb\n" gives two lines, and so does "a\nb".
// The count alone therefore can't tell whether the last line is ended.
std::vector<std::string> split_lines(std::string const& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

// Cuts one role's item out of a listing line, from its "--a-" to its semicolon. The colon in the
// search keeps "bg" from matching "bg-dark". A missing role gives an empty string, so the caller's
// comparison fails.
std::string item(std::string const& line, std::string const& role)
{
    auto start = line.find("--a-" + role + ":");
    if (start == std::string::npos)
        return "";
    auto end = line.find(';', start);
    // The + 1 takes the semicolon in: for "--a-bg:#1a1b26;" at 0 the semicolon is at 14, so 15
    // characters are cut.
    return line.substr(start, end - start + 1);
}

TEST(CliChooseMode, FirstArgumentDecidesExactly)
{
    struct Case {
        Args args;
        platform::cli::Mode expected;
    };
    // Options match exactly and with their case, so "--Themes" and "--version=1" are Usage. A lone
    // "-" or "--" leads to Gui instead. Once the first argument is a file, a later "--themes" no
    // longer counts.
    std::vector<Case> cases {
        { {}, platform::cli::Mode::Gui },
        { { "--themes" }, platform::cli::Mode::Themes },
        { { "--export", "a.tovra", "b.svg" }, platform::cli::Mode::Export },
        { { "--version" }, platform::cli::Mode::Version },
        { { "--version", "extra", "--themes" }, platform::cli::Mode::Version },
        { { "--help" }, platform::cli::Mode::Help },
        { { "-h", "map.tovra" }, platform::cli::Mode::Help },
        { { "--Themes" }, platform::cli::Mode::Usage },
        { { "-themes" }, platform::cli::Mode::Usage },
        { { "--version=1" }, platform::cli::Mode::Usage },
        { { "--exports" }, platform::cli::Mode::Usage },
        { { "--", "--help" }, platform::cli::Mode::Gui },
        { { "-" }, platform::cli::Mode::Gui },
        { { "map.tovra", "--themes" }, platform::cli::Mode::Gui },
        { { "file:///home/me/notes/a.md" }, platform::cli::Mode::Gui },
        { { "" }, platform::cli::Mode::Gui },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args.front());
        EXPECT_EQ(platform::cli::choose_mode(c.args), c.expected);
    }
}

TEST(CliThemesListing, ThirteenLinesOfTwentyEightItems)
{
    auto text = platform::cli::themes_listing();
    // Stops the test here, since back() on an empty string is undefined.
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    auto lines = split_lines(text);
    ASSERT_EQ(lines.size(), 13u);
    for (auto const& line : lines) {
        SCOPED_TRACE(line.substr(0, 20));
        // Two tabs make three fields: the theme's id, its name and its colour items.
        EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 2);
        // One semicolon for each of the 28 roles that ItemsInRoleOrder names.
        EXPECT_EQ(std::count(line.begin(), line.end(), ';'), 28);
        EXPECT_NE(line.back(), '\t');
        EXPECT_EQ(line.back(), ';');
    }
}

TEST(CliThemesListing, FirstLineFormat)
{
    auto lines = split_lines(platform::cli::themes_listing());
    // rfind with position 0 tries only the start of the line, so 0 means the line begins with this
    // text and anything else gives npos.
    EXPECT_EQ(lines[0].rfind("tokyo-night\tTokyo Night\t--a-bg:#1a1b26;--a-bg-dark:#16161e;--a-surface:#24283b;", 0), 0u);
    EXPECT_EQ(lines[11].rfind("rose-pine\tRos\u00e9 Pine\t", 0), 0u);
    EXPECT_EQ(lines[12].rfind("solarized-light\tSolarized Light\t", 0), 0u);
}

TEST(CliThemesListing, ItemsInRoleOrder)
{
    auto lines = split_lines(platform::cli::themes_listing());
    std::string const& first = lines[0];
    std::vector<std::string> roles { "bg", "bg-dark", "surface", "surface-hi", "border", "grid", "selection", "text",
        "muted", "comment", "accent", "error", "keyword", "type", "function", "number", "punctuation", "b0", "b1",
        "b2", "b3", "b4", "b5", "b6", "board-column", "board-card", "board-edge", "board-shadow" };
    // Each search starts behind the previous hit, so a role that stands too early in the line is
    // not found.
    std::size_t position = 0;
    for (auto const& role : roles) {
        SCOPED_TRACE(role);
        auto found = first.find("--a-" + role + ":", position);
        // Has to stop the test: npos + 1 wraps to 0, and the next search would begin at the front
        // again.
        ASSERT_NE(found, std::string::npos);
        position = found + 1;
    }
    // Code colours past `punctuation` come before the branches: "number" is the palette's, not a branch.
    EXPECT_EQ(item(first, "number"), "--a-number:#ff9e64;");
    EXPECT_EQ(item(first, "punctuation"), "--a-punctuation:#89ddff;");
}

// Alpha is written as two hex digits after the colour: 77 is 4d, 230 is e6, 20 is 14 and 140 is
// 8c. Rounding halves to even would also turn 229.5 into 230 but 76.5 into 76, so the dark shadow
// is the alpha row that tells the two rules apart.
TEST(CliThemesListing, BoardColoursRoundHalvesAwayFromZero)
{
    auto lines = split_lines(platform::cli::themes_listing());
    struct Case {
        std::size_t line;
        std::string role;
        std::string expected;
    };
    std::vector<Case> cases {
        // Dark: shadow alpha 0.3 × 255 = 76.5 → 77, edge alpha 0.9 × 255 = 229.5 → 230.
        { 0, "board-shadow", "--a-board-shadow:#0000004d;" },
        { 0, "board-edge", "--a-board-edge:#3b4261e6;" },
        { 0, "board-column", "--a-board-column:#24283b;" },
        // Light: shadow alpha 20.4 → 20, edge alpha 140.25 → 140.
        { 12, "board-shadow", "--a-board-shadow:#00000014;" },
        { 12, "board-edge", "--a-board-edge:#d3cbb48c;" },
        // Solarized Light's bg moved three quarters of the way to white.
        { 12, "board-card", "--a-board-card:#fffdf8;" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(item(lines[c.line], c.role), c.expected);
    }
}

TEST(CliThemesListing, OpaqueColoursHaveNoAlphaDigits)
{
    auto lines = split_lines(platform::cli::themes_listing());
    // Every stored colour is opaque: seven characters between ':' and ';'.
    for (auto const& line : lines) {
        for (std::string role : { "bg", "text", "accent", "b6", "keyword" }) {
            auto text = item(line, role);
            // Two alpha digits would make the item longer, and a missing role gives length 0; both
            // fail.
            EXPECT_EQ(text.size(), std::string("--a-" + role + ":#rrggbb;").size()) << text;
        }
    }
}

// One entry per call, so the tests can check how often a runner was called as well as with what.
struct Recorded {
    std::vector<Args> export_calls;
    std::vector<Args> gui_calls;
};

// The runners hold `recorded` by reference, so it must outlive them; the results are copied in.
platform::cli::Runners recording_runners(Recorded& recorded, platform::cli::ModeResult export_result, platform::cli::ModeResult gui_result)
{
    return {
        .export_map = [&recorded, export_result](platform::cli::Args args) {
            // Copied string by string into the test's own Args, so the record doesn't depend on
            // what run passed.
            recorded.export_calls.emplace_back(args.begin(), args.end());
            return export_result;
        },
        .gui = [&recorded, gui_result](platform::cli::Args args) {
            recorded.gui_calls.emplace_back(args.begin(), args.end());
            return gui_result;
        },
    };
}

TEST(CliRun, ModesAndExitCodes)
{
    struct Case {
        std::string name;
        Args args;
        // Left as {}, a result stands for a runner that succeeded.
        platform::cli::ModeResult export_result;
        platform::cli::ModeResult gui_result;
        int exit_code;
        std::string out;
        std::string err;
    };
    auto fail = [](std::string text) { return platform::cli::ModeResult(base::Err { std::move(text) }); };
    // Exit code 0 is success, 1 a runner that failed and 2 an unknown option. Text the user asked
    // for goes to `out`; errors go to `err`, each ended with a newline. Extra files are only named
    // on `err`, and the code stays 0.
    std::vector<Case> cases {
        { "version", { "--version" }, {}, {}, 0, "Tovra 1.2.2\n", "" },
        { "version ignores the rest", { "--version", "a", "b" }, {}, {}, 0, "Tovra 1.2.2\n", "" },
        { "themes", { "--themes", "--version" }, {}, {}, 0, platform::cli::themes_listing(), "" },
        { "export written", { "--export", "a.tovra", "b.svg" }, {}, {}, 0, "", "" },
        { "export failed", { "--export" }, fail("usage: tovra --export <map> <file>"), {}, 1, "",
            "usage: tovra --export <map> <file>\n" },
        { "gui ended", { "map.tovra" }, {}, {}, 0, "", "" },
        { "gui opens the first file and names the others", { "a.md", "b.md", "Notes/c d.md" }, {}, {}, 0, "",
            "not opened (only the first file is opened): b.md\nnot opened (only the first file is opened): Notes/c d.md\n" },
        { "help", { "--help" }, {}, {}, 0, platform::cli::usage_lines(), "" },
        { "not an option", { "--bogus", "map.tovra" }, {}, {}, 2, "", "unknown option: --bogus\n" + platform::cli::usage_lines() },
        { "gui failed", {}, {}, fail("the application window could not be created"), 1, "",
            "the application window could not be created\n" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh for each row, as are the streams, so no output carries over into the next
        // comparison.
        Recorded recorded;
        std::ostringstream out, err;
        int code = platform::cli::run(c.args, recording_runners(recorded, c.export_result, c.gui_result), out, err);
        EXPECT_EQ(code, c.exit_code);
        EXPECT_EQ(out.str(), c.out);
        EXPECT_EQ(err.str(), c.err);
    }
}

TEST(CliRun, HandsArgumentsOn)
{
    Recorded recorded;
    std::ostringstream out, err;
    Args exported { "--export", "in.tovra", "out.svg", "--size", "10x20" };
    EXPECT_EQ(platform::cli::run(exported, recording_runners(recorded, {}, {}), out, err), 0);
    ASSERT_EQ(recorded.export_calls.size(), 1u);
    // "--export" itself is not handed on; the rest keeps its order. The outer parentheses keep the
    // commas in the braces from splitting the macro's arguments.
    EXPECT_EQ(recorded.export_calls[0], (Args { "in.tovra", "out.svg", "--size", "10x20" }));

    Args gui { "x.tovra", "--Themes" };
    EXPECT_EQ(platform::cli::run(gui, recording_runners(recorded, {}, {}), out, err), 0);
    ASSERT_EQ(recorded.gui_calls.size(), 1u);
    // The GUI gets the full list, with "--Themes" untouched, because the first argument is a file.
    EXPECT_EQ(recorded.gui_calls[0], gui);
    // After "--" every argument is a file, also one that looks like an option.
    EXPECT_EQ(platform::cli::run(Args { "--", "--help" }, recording_runners(recorded, {}, {}), out, err), 0);
    // The second call on the same recorder, hence two entries.
    ASSERT_EQ(recorded.gui_calls.size(), 2u);
    EXPECT_EQ(recorded.gui_calls[1], (Args { "--help" }));
}

}
