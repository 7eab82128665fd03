// Right-to-left names with Latin words and digits read in the same order in every
// export: the SVG as rsvg-convert renders it and the HTML page as Chromium prints
// it show the words where the PNG export draws them.

#include "export/job.hpp"
#include "export/svg.hpp"
#include "export/fixture_scene.hpp"
#include "mindmap/file.hpp"
#include "mindmap/scene/scene.hpp"
#include "support/browser.hpp"
#include "support/files.hpp"
#include "support/temp_dir.hpp"
#include "text/font_system.hpp"
#include "unicode/utf8.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <regex>

namespace {

namespace fs = std::filesystem;

bool has_tool(std::string const& name) { return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0; }

std::string output_of(std::string const& command)
{
    std::string out;
    if (FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

bool is_latin(char32_t c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// What a reader sees of a line from left to right: each Latin word or number, with
// the right-to-left letters standing to its left (sorted, as their own order is the
// shaper's).
struct Order {
    std::vector<std::pair<std::string, std::u32string>> words;

    // The text of a line from left to right.
    static Order of(std::string const& line)
    {
        Order order;
        std::u32string left;
        std::string word;
        auto end_word = [&] {
            if (word.empty())
                return;
            std::u32string sorted = left;
            std::sort(sorted.begin(), sorted.end());
            order.words.emplace_back(word, sorted);
            word.clear();
        };
        for (std::size_t i = 0; i < line.size();) {
            char32_t c = unicode::decode_utf8(line, i);
            if (is_latin(c)) {
                word += static_cast<char>(c);
                continue;
            }
            end_word();
            if (c > 0x7F)
                left += c;
        }
        end_word();
        return order;
    }

    bool operator==(Order const&) const = default;
};

std::ostream& operator<<(std::ostream& out, Order const& order)
{
    for (auto const& [word, left] : order.words) {
        std::string letters;
        for (char32_t c : left)
            unicode::append_utf8(letters, c);
        out << "[" << letters << "] " << word << " ";
    }
    return out;
}

// The PNG export's order: its glyphs' clusters by their place on the line.
Order drawn_order(mindmap::scene::ExportText::TextPart const& part)
{
    auto glyphs = part.glyphs;
    std::stable_sort(glyphs.begin(), glyphs.end(), [](auto const& a, auto const& b) { return a.x < b.x; });
    std::string line;
    std::uint64_t last = ~std::uint64_t(0);
    for (auto const& glyph : glyphs) {
        if (glyph.start == last)
            continue;
        last = glyph.start;
        line += part.text.substr(glyph.start, glyph.end - glyph.start);
    }
    return Order::of(line);
}

// A PDF's order, from the places pdftotext finds its words at.
Order printed_order(fs::path const& pdf)
{
    std::string boxes = output_of("pdftotext -bbox '" + pdf.string() + "' -");
    std::regex const word(R"re(<word xMin="([0-9.]+)"[^>]*>([^<]*)</word>)re");
    std::vector<std::pair<double, std::string>> words;
    for (std::sregex_iterator it(boxes.begin(), boxes.end(), word), end; it != end; ++it)
        words.emplace_back(std::stod((*it)[1]), (*it)[2]);
    std::stable_sort(words.begin(), words.end(), [](auto const& a, auto const& b) { return a.first < b.first; });
    std::string line;
    for (auto const& [x, text] : words)
        line += text + " ";
    return Order::of(line);
}

struct Name {
    char const* label;
    char const* text;
};

Name const NAMES[] = {
    { "hebrew_with_a_latin_name", "פגישה עם John Smith" },
    { "arabic_with_a_latin_name_inside", "اجتماع مع Alice اليوم" },
    { "latin_letter_inside_an_arabic_word_and_a_number", "مرحQبا بالعالم 42" },
    { "latin_first", "Meeting פגישה 3" },
};

// A map of one node of that name, as the exports draw it.
test::FixtureScene scene_of(std::string_view name)
{
    return { *mindmap::read_map(R"({"version":1,"nodes":[{"id":"00000001","text":")" + std::string(name) + "\"}]}"), false };
}

class RightToLeftNames : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(text::register_embedded_fonts()); }
};

TEST_F(RightToLeftNames, SvgReadsAsThePngDraws)
{
    if (!has_tool("rsvg-convert") || !has_tool("pdftotext"))
        GTEST_SKIP() << "rsvg-convert or pdftotext is not installed";
    for (auto const& name : NAMES) {
        SCOPED_TRACE(name.label);
        auto scene = scene_of(name.text);
        ASSERT_EQ(scene.scene.texts.size(), 1u);
        Order drawn = drawn_order(*scene.scene.texts[0].text);
        ASSERT_FALSE(drawn.words.empty());
        test::TempDir dir;
        test::write_file(dir / "map.svg", export_::svg::write_svg(scene.scene, std::nullopt));
        ASSERT_EQ(std::system(("rsvg-convert -f pdf -o '" + (dir / "map.pdf").string() + "' '" + (dir / "map.svg").string() + "'").c_str()), 0);
        EXPECT_EQ(printed_order(dir / "map.pdf"), drawn);
    }
}

TEST_F(RightToLeftNames, HtmlReadsAsThePngDraws)
{
    if (!test::has_browser() || !has_tool("pdftotext"))
        GTEST_SKIP() << "chromium or pdftotext is not installed";
    for (auto const& name : NAMES) {
        SCOPED_TRACE(name.label);
        auto scene = scene_of(name.text);
        Order drawn = drawn_order(*scene.scene.texts[0].text);
        test::TempDir dir;
        test::write_file(dir / "map.html", export_::map_html_page(scene.scene, "map"));
        test::run_browser("--no-pdf-header-footer --print-to-pdf='" + (dir / "map.pdf").string() + "'", dir / "map.html", dir.path());
        ASSERT_TRUE(fs::exists(dir / "map.pdf"));
        EXPECT_EQ(printed_order(dir / "map.pdf"), drawn);
    }
}

}
