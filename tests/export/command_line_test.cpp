/*
 * Runs the export mode of the command line from arguments to written file, and checks the exit
 * code, both output streams and what is left on disk. Most steps go through run(), which calls the
 * same dispatcher with "--export" in front and captures the streams, while option parsing and the
 * choice of format by extension are also tested directly. The fixture gives each test its own
 * folder with a small map in it. Together the failure tests fix an order: arguments first, then
 * the extension, then the map, and the output last, so an early failure leaves an existing file as
 * it was.
 */
#include "platform/cli.hpp"
#include "export/command_line.hpp"
#include "support/files.hpp"
#include "support/temp_dir.hpp"

#include "unicode/utf8.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <sstream>

#include <sys/resource.h>

namespace {

namespace fs = std::filesystem;
using export_::command_line::ExportOptions;
using export_::command_line::Size;

// One root with one child, enough to see both levels in an export: the Markdown form is the
// heading "# Plan" and the list item "- A".
constexpr char const* SMALL_MAP = R"({"version":1,"nodes":[
{"id":"00000001","text":"Plan"},
{"id":"00000002","parent":"00000001","text":"A","side":"right"}
]})";

struct Outcome {
    int code;
    std::string out;
    std::string err;
};

// Takes the arguments by value because it puts "--export" in front of them. The window mode is a
// stub that returns an empty result, so no test opens a window.
Outcome run(std::vector<std::string> args)
{
    args.insert(args.begin(), "--export");
    platform::cli::Runners runners { .export_map = export_::command_line::run, .gui = [](platform::cli::Args) -> platform::cli::ModeResult { return {}; } };
    std::ostringstream out, err;
    int code = platform::cli::run(args, runners, out, err);
    return { code, out.str(), err.str() };
}

// The messages are compared whole, so the line break that ends them on the error stream belongs to
// the expected text.
std::string usage() { return std::string(export_::command_line::USAGE) + "\n"; }
std::string wrong_extension() { return std::string(export_::command_line::WRONG_EXTENSION) + "\n"; }

struct ExportCommandLine : testing::Test {
    // Must stay above `map`: members are initialized in the order they are declared, and the path
    // of the map is built from this folder.
    test::TempDir dir;
    std::string map = (dir / "map.tovra").string();
    void SetUp() override { test::write_file(map, SMALL_MAP); }
};

TEST_F(ExportCommandLine, UsageErrors)
{
    // Each list must end in the usage text with nothing on standard output. A size needs two
    // complete numbers around a small "x". The number 1e39 is above the largest float, about
    // 3.4e38, and 0.049 would be written as 0.0.
    std::vector<std::vector<std::string>> const cases {
        {},
        { "a.tovra" },
        { "--size", "10x10", "a.tovra", "b.svg" }, // the first two are taken as paths
        { map, "out.svg", "--size" },
        { map, "out.svg", "--size", "800X600" },
        { map, "out.svg", "--size", "800" },
        { map, "out.svg", "--size", "800x" },
        { map, "out.svg", "--size", "x600" },
        { map, "out.svg", "--size", "80 0x600" },
        { map, "out.svg", "--size", "0x0x" },
        { map, "out.svg", "--size", "\xff" "x1" },
        { map, "out.svg", "--transparent", "--verbose" },
        { map, "out.svg", "--Transparent" },
        // Sizes that would make an invalid file are refused too.
        { map, "out.svg", "--size", "nanx600" },
        { map, "out.svg", "--size", "800xinf" },
        { map, "out.svg", "--size", "-infinityx600" },
        { map, "out.svg", "--size", "0x600" },
        { map, "out.svg", "--size", "800x-1" },
        { map, "out.svg", "--size", "1e39x600" },
        // Sides that the file writes with one decimal as 0.
        { map, "out.svg", "--size", "0.04x0.04" },
        { map, "out.svg", "--size", "800x0.049" },
        { map, "out.svg", "--size", "1e-30x600" },
    };
    for (auto const& args : cases) {
        SCOPED_TRACE(testing::PrintToString(args));
        auto outcome = run(args);
        EXPECT_EQ(outcome.code, 1);
        EXPECT_EQ(outcome.err, usage());
        EXPECT_EQ(outcome.out, "");
    }
    // Looks in the working directory, because the cases name "out.svg" without a folder.
    EXPECT_FALSE(fs::exists("out.svg"));
}

TEST(ExportCommandLineOptions, Parse)
{
    struct Case {
        std::vector<std::string> args;
        ExportOptions expected;
    };
    // The first two arguments are paths even if they begin with dashes. Of two sizes the later one
    // counts. Exponents, a leading plus and a missing zero before the point are accepted: "+5x.5"
    // is 5 by 0.5. That value has an exact binary form, so comparing with == is sound.
    Case const cases[] = {
        { { "m", "f" }, { "m", "f", std::nullopt, false } },
        { { "--m", "--f" }, { "--m", "--f", std::nullopt, false } },
        { { "m", "f", "--size", "800x600" }, { "m", "f", Size { 800, 600 }, false } },
        { { "m", "f", "--size", "1e3x0.5", "--transparent" }, { "m", "f", Size { 1000, 0.5f }, true } },
        { { "m", "f", "--size", "+5x.5" }, { "m", "f", Size { 5, 0.5f }, false } },
        { { "m", "f", "--size", "1x1", "--size", "2x3" }, { "m", "f", Size { 2, 3 }, false } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        auto parsed = export_::command_line::parse_options(c.args);
        // Stops here on failure, as the next line reads the parsed value.
        ASSERT_TRUE(parsed) << parsed.error();
        EXPECT_EQ(*parsed, c.expected);
    }
}

TEST(ExportCommandLineKind, ByExtension)
{
    using export_format::ExportFormat;
    struct Case {
        char const* file;
        std::optional<ExportFormat> expected;
    };
    // Only the last extension of the last path part counts, in either case: "out.svg.bak" and
    // "dir.svg/out" have no known one. A name that is nothing but a dot and letters, such as
    // ".png", has no extension at all.
    Case const cases[] = {
        { "out.svg", ExportFormat::Svg },
        { "out.PNG", ExportFormat::Png },
        { "dir.d/out.Markdown", ExportFormat::Markdown },
        { "out.md", ExportFormat::Markdown },
        { "out.htm", ExportFormat::Html },
        { "out.html", ExportFormat::Html },
        { "out.opml", ExportFormat::Opml },
        { "out.pdf", ExportFormat::Pdf },
        { "out", std::nullopt },
        { ".png", std::nullopt },
        { "dir/.png", std::nullopt },
        { "out.", std::nullopt },
        { "out.txt", std::nullopt },
        { "out.svg.bak", std::nullopt },
        { "dir.svg/out", std::nullopt },
        // A trailing slash names a folder; the name still decides, the write fails later.
        { "out.svg/", ExportFormat::Svg },
        { "out.svg//", ExportFormat::Svg },
        { "dir/", std::nullopt },
    };
    for (auto const& c : cases)
        EXPECT_EQ(export_::command_line::export_kind(c.file), c.expected) << c.file;
}

TEST_F(ExportCommandLine, WrongExtensionBeforeAMissingMap)
{
    for (auto const* file : { "out", ".png", "out.txt" }) {
        SCOPED_TRACE(file);
        // Both paths are wrong here. The message about the extension has to win, which shows that
        // the format is settled before the map is opened.
        auto outcome = run({ (dir / "missing.tovra").string(), (dir / file).string() });
        EXPECT_EQ(outcome.code, 1);
        EXPECT_EQ(outcome.err, wrong_extension());
    }
}

TEST_F(ExportCommandLine, MissingOrBrokenMap)
{
    auto missing = (dir / "missing.tovra").string();
    auto outcome = run({ missing, (dir / "out.svg").string() });
    EXPECT_EQ(outcome.code, 1);
    EXPECT_EQ(outcome.err, missing + ": the file does not exist\n");

    auto folder = dir.path().string();
    outcome = run({ folder, (dir / "out.svg").string() });
    // The message starts with the path as it was given and then names the folder by its last part,
    // in curly quotes.
    EXPECT_EQ(outcome.err, folder + ": \u201C" + dir.path().filename().string() + "\u201D is now a folder\n");

    auto empty = (dir / "empty.tovra").string();
    // Valid JSON, but a map without nodes has no root to draw, so it is reported as damaged.
    test::write_file(empty, R"({"version":1,"nodes":[]})");
    auto out = dir / "out.svg";
    // Puts something in the way of the output, so the last check can tell an untouched file from
    // one that was emptied or replaced.
    test::write_file(out, "kept");
    outcome = run({ empty, out.string() });
    EXPECT_EQ(outcome.code, 1);
    EXPECT_EQ(outcome.err, empty + " is damaged, so it cannot be read as a mind map: it has no nodes\n");
    EXPECT_EQ(test::read_file(out), "kept"); // a failed export leaves the output alone
}

TEST_F(ExportCommandLine, OutputInAMissingFolder)
{
    auto out = (dir / "no such folder" / "out.svg").string();
    auto outcome = run({ map, out });
    EXPECT_EQ(outcome.code, 1);
    EXPECT_EQ(outcome.err, out + ": its folder no longer exists\n");
    // The export must not create the missing folder on its own.
    EXPECT_FALSE(fs::exists(dir / "no such folder"));
}

TEST_F(ExportCommandLine, OutputNamedAsAFolder)
{
    // The extension is still read as svg, so the run gets as far as writing and fails there.
    auto out = (dir / "out.svg").string() + "/";
    auto outcome = run({ map, out });
    EXPECT_EQ(outcome.code, 1);
    EXPECT_EQ(outcome.err, out + ": \u201Cout.svg\u201D is now a folder\n");
    EXPECT_FALSE(fs::exists(dir / "out.svg"));
}

TEST_F(ExportCommandLine, AWriteThatFailsHalfwayLeavesNoHalfFile)
{
    // A file size limit stops the write partway, as a full disk does.
    struct rlimit const before = [] { struct rlimit l { }; ::getrlimit(RLIMIT_FSIZE, &l); return l; }();
    // By default this signal ends the process when a write passes the limit. Ignored, it lets the
    // write fail with EFBIG, which the export can report.
    auto const old_handler = std::signal(SIGXFSZ, SIG_IGN);
    // Copies the old limits and lowers the soft one alone. An unprivileged process may raise that
    // again up to the hard limit, so the old value can be restored.
    struct rlimit limit = before;
    limit.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    auto const existing = dir / "out.svg";
    // Four bytes, well under the limit of 100, so this write still succeeds while the exports run
    // into it.
    test::write_file(existing, "kept");
    // One run has a file to replace and the other has none. Their results are checked after the
    // limit is lifted, because it holds for every file this process writes.
    auto const kept = run({ map, existing.string() });
    auto const fresh = run({ map, (dir / "out.png").string() });
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, old_handler);
    for (auto const* outcome : { &kept, &fresh }) {
        EXPECT_EQ(outcome->code, 1);
        // The number in the message is the value of EFBIG on Linux.
        EXPECT_NE(outcome->err.find(std::string(": ") + std::strerror(EFBIG) + " (os error 27)\n"), std::string::npos) << outcome->err;
    }
    EXPECT_EQ(test::read_file(existing), "kept");
    std::vector<fs::path> left;
    for (auto const& entry : fs::directory_iterator(dir.path()))
        left.push_back(entry.path().filename());
    // A directory is listed in no fixed order, so the names are sorted before they are compared.
    std::ranges::sort(left);
    EXPECT_EQ(left, (std::vector<fs::path> { "map.tovra", "out.svg" })) << "no new file and no temporary file";
}

TEST_F(ExportCommandLine, SmallestSizeThatStaysVisible)
{
    auto out = dir / "out.svg";
    // The counterpart of the refused 0.049: with one decimal, 0.05 rounds up to 0.1, so both sides
    // stay above zero.
    EXPECT_EQ(run({ map, out.string(), "--size", "0.05x0.05" }).code, 0);
    EXPECT_NE(test::read_file(out).find("width=\"0.1\" height=\"0.1\">\n"), std::string::npos);
}

TEST_F(ExportCommandLine, WritesSvgInTheFirstThemeWithTheGrid)
{
    auto out = dir / "out.svg";
    // Longer than a small drawing is likely to be, so a tail left from the old content would break
    // the check for the closing tag.
    test::write_file(out, std::string(10000, 'x')); // replaced, not appended to
    auto outcome = run({ map, out.string(), "--transparent" });
    EXPECT_EQ(outcome.code, 0);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "");
    auto svg = test::read_file(out);
    EXPECT_TRUE(svg.starts_with("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\""));
    EXPECT_TRUE(svg.ends_with("</svg>\n"));
    EXPECT_NE(svg.find("fill=\"#1a1b26\""), std::string::npos);
    // The grid is expected even though this run asks for transparency.
    EXPECT_NE(svg.find("url(#tovra-grid)"), std::string::npos);
    EXPECT_NE(svg.find(">Plan</text>"), std::string::npos);

    outcome = run({ map, out.string(), "--size", "800x600" });
    EXPECT_EQ(outcome.code, 0);
    EXPECT_NE(test::read_file(out).find("width=\"800\" height=\"600\">\n"), std::string::npos);
}

TEST_F(ExportCommandLine, WritesHtmlAndOpmlIgnoringOtherOptions)
{
    auto html = dir / "out.HTML";
    EXPECT_EQ(run({ map, html.string(), "--size", "800x600", "--transparent" }).code, 0);
    auto page = test::read_file(html);
    EXPECT_TRUE(page.starts_with("<!doctype html>\n"));
    EXPECT_NE(page.find("<title>Plan</title>"), std::string::npos);
    // The size given above must leave no trace in the page, and giving it is not an error either.
    EXPECT_EQ(page.find("width=\"800\""), std::string::npos);

    auto opml = dir / "out.opml";
    EXPECT_EQ(run({ map, opml.string(), "--size", "1x1" }).code, 0);
    EXPECT_NE(test::read_file(opml).find("    <title>Plan</title>\n"), std::string::npos);

    for (auto const* name : { "out.md", "out.markdown" }) {
        auto markdown = dir / name;
        EXPECT_EQ(run({ map, markdown.string(), "--transparent" }).code, 0);
        // Compares the whole file, so any extra text or a changed blank line fails.
        EXPECT_EQ(test::read_file(markdown), "# Plan\n\n- A\n");
    }
}

// Names may hold controls from an older file or another program. They draw
// nothing, and no export writes them: readers choke on them even where a format
// allows them. The map keeps what it holds.
TEST_F(ExportCommandLine, WritesNoControlCharacters)
{
    std::string const with_controls = R"({"version":1,"nodes":[
{"id":"00000001","text":"Plan\u0000 a\u001b b\u007f c\u0085 d\u0007 e\u009f f"},
{"id":"00000002","parent":"00000001","text":"tab\tkept\u0001","side":"right"}
]})";
    test::write_file(map, with_controls);
    // Covers the controls below U+0020 except tab, line feed and carriage return, and the range
    // U+007F to U+009F, which includes U+0085.
    auto is_dropped_control = [](char32_t c) { return (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || (c >= 0x7f && c <= 0x9f); };
    for (auto const* name : { "out.md", "out.svg", "out.html", "out.opml" }) {
        SCOPED_TRACE(name);
        auto out = dir / name;
        ASSERT_EQ(run({ map, out.string() }).code, 0);
        auto text = test::read_file(out);
        for (std::size_t i = 0; i < text.size();) {
            // Moves `i` past the character it read; the loop has no other step. Decoding matters
            // because U+0080 to U+009F take two bytes in UTF-8, and the second byte alone also
            // occurs inside ordinary characters.
            char32_t c = unicode::decode_utf8(text, i);
            EXPECT_FALSE(is_dropped_control(c)) << "U+" << std::hex << unsigned(c);
        }
        // The controls vanish without a replacement and the spaces around them stay, so the
        // letters remain one space apart.
        EXPECT_NE(text.find("Plan a b c d e f"), std::string::npos) << text;
        EXPECT_NE(text.find("kept"), std::string::npos) << text;
    }
    EXPECT_EQ(test::read_file(map), with_controls);
}

}

