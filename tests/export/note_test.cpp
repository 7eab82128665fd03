// Notes as HTML pages: the link filter, and whole pages of fixture notes byte for
// byte, each also read by xmllint's HTML parser.
// TOVRA_UPDATE_GOLDEN=1 rewrites the golden pages instead of comparing.

#include "export/job.hpp"
#include "export/note.hpp"
#include "support/browser.hpp"
#include "support/files.hpp"
#include "support/temp_dir.hpp"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <regex>

namespace {

namespace fs = std::filesystem;
using export_::note::NoteExport;

// The table pins down three things: the scheme is compared without regard to case, blanks before
// or inside a scheme do not hide it, and a destination without a scheme, even an empty one, is
// kept.
TEST(ExportNoteLinks, OnlyHarmlessSchemesStay)
{
    struct Case {
        char const* destination;
        bool allowed;
    };
    Case const cases[] {
        { "javascript:alert(1)", false },
        { "JaVaScRiPt:alert(1)", false },
        { "java script:alert(1)", false },
        { "java\tscript:x", false },
        { " javascript:x", false },
        { "data:text/html,x", false },
        { "vbscript:x", false },
        { "https://example.com", true },
        { "HTTPS://EXAMPLE.COM", true },
        { "http://x", true },
        { "file:///notes/a.md", true },
        { "mailto:a@b.c", true },
        { "#top", true },
        { "notes/other.md", true },
        { "", true },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.destination);
        EXPECT_EQ(export_::note::is_allowed_link(c.destination), c.allowed);
    }
}

// The theme key must be a known one, as the result of the lookup is used directly.
NoteExport fixture_note(std::string const& name, std::string_view theme)
{
    auto folder = test::source_dir() / "tests/export/notes";
    NoteExport note;
    note.text = test::read_file(folder / (name + ".md"));
    // The ampersand and angle brackets make the title need escaping, so the golden pages cover
    // that as well.
    note.title = name + " & <co>";
    note.folder = folder;
    note.note_paths["Other note"] = "/notebook/Other note.md";
    note.theme = *theme::from_key(theme);
    return note;
}

// xmllint's complaints about the page, but for the HTML5 elements its HTML 4
// parser does not know.
std::string html_errors(fs::path const& file)
{
    // xmllint reports on its error stream, but the pipe carries only standard output, so the two
    // are joined.
    std::string command = "xmllint --html --noout '" + file.string() + "' 2>&1";
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        while (auto n = std::fread(buffer, 1, sizeof buffer, pipe))
            output.append(buffer, n);
        // Zero means that the shell and xmllint ended normally with exit code 0. The complaints
        // are therefore judged from the text below and not from the exit code alone.
        EXPECT_EQ(pclose(pipe), 0);
    }
    std::string errors;
    std::size_t start = 0;
    while (start < output.size()) {
        auto end = output.find('\n', start);
        // Output that does not end in a newline still has its last line looked at.
        if (end == std::string::npos)
            end = output.size();
        auto line = output.substr(start, end - start);
        // Only the lines that state an error are kept; the source excerpts xmllint prints along
        // with them are left out. An invalid main or section tag is let through, any other unknown
        // tag is reported.
        if (line.find("parser error") != std::string::npos && line.find("Tag main invalid") == std::string::npos
            && line.find("Tag section invalid") == std::string::npos)
            errors += line + "\n";
        start = end + 1;
    }
    return errors;
}

TEST(ExportNoteToHtml, GoldenPagesReadBack)
{
    struct Case {
        char const* note;
        char const* theme;
        char const* golden;
    };
    // The same note in a dark and a light theme shows what depends on the theme; the last case is
    // a note with nothing but front matter.
    Case const cases[] {
        { "everything", "tokyo-night", "everything.tokyo-night.html" },
        { "everything", "solarized-light", "everything.solarized-light.html" },
        { "front_matter_only", "tokyo-night", "front_matter_only.html" },
    };
    bool update = std::getenv("TOVRA_UPDATE_GOLDEN") != nullptr;
    test::TempDir dir;
    for (auto const& c : cases) {
        SCOPED_TRACE(c.golden);
        auto page = export_::note::note_to_html(fixture_note(c.note, c.theme));
        auto golden = test::source_dir() / "tests/export/golden" / c.golden;
        if (update)
            test::write_file(golden, page);
        // The comparison uses the page in memory, while xmllint below needs it as a file, hence
        // the copy in the temporary folder.
        EXPECT_EQ(page, test::read_file(golden));
        test::write_file(dir / c.golden, page);
        EXPECT_EQ(html_errors(dir / c.golden), "");
    }
}

// Spells out the important properties of the golden page, so that a careless rewrite of the golden
// files cannot quietly lose them.
TEST(ExportNoteToHtml, WhatThePagesShow)
{
    auto page = export_::note::note_to_html(fixture_note("everything", "tokyo-night"));
    auto has = [&](std::string_view text) { return page.find(text) != std::string::npos; };
    EXPECT_TRUE(has(":root{color-scheme:dark}"));
    EXPECT_FALSE(has("title: Everything"));
    // Raw HTML in the note has to come out as visible text: the tag must be missing in its plain
    // form and present in its escaped form.
    EXPECT_FALSE(has("<script>"));
    EXPECT_TRUE(has("&lt;script&gt;"));
    EXPECT_FALSE(has("href=\"javascript"));
    EXPECT_FALSE(has("href=\"JaVa"));
    // A refused link loses its anchor but keeps its label, which is why "bad" and "sneaky" stand
    // here as bare words before the first real link.
    EXPECT_TRUE(has("<p dir=\"auto\">Links: bad, sneaky, <a"));
    EXPECT_TRUE(has("<a href=\"https://example.com\">site</a>"));
    EXPECT_TRUE(has("<a href=\"#top\">top</a>"));
    EXPECT_TRUE(has("<a href=\"file:///notebook/Other%20note.md\">with a label</a>"));
    EXPECT_TRUE(has("Missing note"));
    EXPECT_FALSE(has("href=\"Missing"));
    EXPECT_TRUE(has("src=\"data:image/png;base64,iVBORw0KGgo"));
    EXPECT_TRUE(has("src=\"data:image/jpeg;base64,"));
    // Images that are not embedded keep the destination written in the note: here an SVG, a BMP
    // and a file that does not exist.
    EXPECT_TRUE(has("src=\"diagram.svg\""));
    EXPECT_TRUE(has("src=\"old.bmp\""));
    EXPECT_TRUE(has("src=\"missing.png\""));
    // An image whose own destination is refused still keeps its element and its alternative text,
    // with an empty source.
    EXPECT_TRUE(has("<img src=\"\" alt=\"inline\""));
    EXPECT_TRUE(has("<pre><code class=\"language-python\">"));
    EXPECT_TRUE(has("<pre><code>indented code\nstays plain\n</code></pre>"));
    // A language the highlighter does not know still gets its class, and its code is escaped like
    // any other text.
    EXPECT_TRUE(has("<pre><code class=\"language-unknown\">&lt;not a language&gt;\n</code></pre>"));

    // With only front matter the main element is empty but still written, and the light theme sets
    // the other colour scheme.
    auto empty = export_::note::note_to_html(fixture_note("front_matter_only", "solarized-light"));
    EXPECT_NE(empty.find(":root{color-scheme:light}"), std::string::npos);
    EXPECT_NE(empty.find("<main>\n</main>"), std::string::npos);
}

// A browser lays each block out in its own direction, as the note page does, so a
// right-to-left paragraph, item, quote or cell reads from the right.
TEST(ExportNoteToHtml, BlocksCarryTheirDirection)
{
    NoteExport note;
    note.text = "# כותרת\n\nשלום עולם\n\n"
                "- פריט\n\n3. مرحبا\n\n> ציטוט\n\n"
                "| אחת | two |\n| --- | --- |\n| ג | d |\n";
    auto page = export_::note::note_to_html(note);
    // Each expected start ends with the first letter of its block, which ties the attribute to the
    // right element and not just to some element of that kind. The list starting at 3 also checks
    // that its number is kept.
    for (std::string_view start : { "<h1 dir=\"auto\">כ", "<p dir=\"auto\">ש", "<ul dir=\"auto\">\n<li dir=\"auto\">פ",
             "<ol start=\"3\" dir=\"auto\">\n<li dir=\"auto\">م", "<blockquote dir=\"auto\">\n<p dir=\"auto\">צ",
             "<th dir=\"auto\">א", "<td dir=\"auto\">ג" })
        EXPECT_NE(page.find(start), std::string::npos) << start << " not in " << page;
}

// The bar of a quote stands at the side its text starts from, as Chromium draws the
// page: at the left of a left-to-right quote and at the right of a right-to-left one.
TEST(ExportNoteToHtml, AQuoteBarStandsAtTheStartOfItsText)
{
    if (!test::has_browser())
        GTEST_SKIP() << "chromium is not installed";
    struct Case {
        char const* name;
        char const* text;
        bool at_right;
    };
    Case const cases[] {
        { "left_to_right", "> a quote that reads from the left\n", false },
        { "right_to_left", "> ציטוט שנקרא מימין לשמאל\n", true },
    };
    constexpr int WIDTH = 800;
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        NoteExport note;
        note.text = c.text;
        auto page = export_::note::note_to_html(note);
        std::smatch bar;
        // The bar's colour is taken from the page's own style, so a change of theme colours does
        // not break the test. [^}]* keeps the match inside the blockquote rule.
        ASSERT_TRUE(std::regex_search(page, bar, std::regex("blockquote\\{[^}]*3px solid #([0-9a-f]{6})")));
        // QImage::pixel returns colours with alpha in the top byte, so the six hex digits need
        // full opacity added: 7aa2f7 becomes 0xFF7AA2F7.
        QRgb const colour = 0xFF000000u | static_cast<QRgb>(std::stoul(bar[1], nullptr, 16));
        test::TempDir dir;
        test::write_file(dir / "note.html", page);
        test::run_browser("--hide-scrollbars --window-size=" + std::to_string(WIDTH) + ",400 --screenshot='"
                + (dir / "shot.png").string() + "'",
            dir / "note.html", dir.path());
        QImage shot(QString::fromStdString((dir / "shot.png").string()));
        ASSERT_FALSE(shot.isNull());
        // The mean column of all pixels in the bar's colour gives the bar's place. In a shot 800
        // wide, a mean of 20 lies left of the middle at 400 and a mean of 780 right of it. This
        // holds only while little else on the page has exactly that colour.
        long sum = 0, count = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (shot.pixel(x, y) == colour) {
                    sum += x;
                    ++count;
                }
        // Leaves the test before the division below when no pixel matched.
        ASSERT_GT(count, 0) << "no bar drawn";
        EXPECT_EQ(sum / count > shot.width() / 2, c.at_right) << "the bar's middle is at x = " << sum / count;
    }
}

TEST(ExportNoteToHtml, ImagesOverTheLimitStayLinks)
{
    test::TempDir dir;
    test::write_file(dir / "huge.png", "x");
    // One byte over the limit, so the boundary itself is tested without writing that much data.
    fs::resize_file(dir / "huge.png", export_::note::MAX_EMBEDDED_IMAGE + 1); // sparse: takes no room
    // Not a real picture: the three bytes "png" are embedded as they are and give "cG5n", so the
    // type here follows the file's name and not its contents.
    test::write_file(dir / "small.png", "png");
    NoteExport note;
    note.text = "![huge](huge.png) ![small](small.png)\n";
    note.folder = dir.path();
    auto page = export_::note::note_to_html(note);
    EXPECT_NE(page.find("src=\"huge.png\""), std::string::npos);
    EXPECT_NE(page.find("src=\"data:image/png;base64,cG5n\""), std::string::npos);
}

// The general job writer has to give the same bytes as the direct call, so the checks on
// note_to_html hold for exported notes too.
TEST(ExportNoteToHtml, IsTheNoteJobOfTheExport)
{
    auto note = fixture_note("everything", "tokyo-night");
    auto page = export_::note::note_to_html(note);
    auto written = export_::write_export(export_::ExportJob { export_::ExportJob::NotePage { note } });
    ASSERT_TRUE(written);
    EXPECT_EQ(*written, page);
}

}
