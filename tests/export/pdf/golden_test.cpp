#include "export/fixture_scene.hpp"
#include "export/outside_tool.hpp"
#include "export/pdf/page.hpp"
#include "support/colourful.hpp"
#include "theme/theme.hpp"

#include <QImage>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Runs of white space as one space, so that line breaks and the spaces between
// nodes do not matter; other control characters draw nothing and are dropped.
std::string squeezed(std::string_view text)
{
    std::string out;
    for (char c : text) {
        bool space = c == ' ' || c == '\n' || c == '\t' || c == '\f' || c == '\r';
        if (!space && static_cast<unsigned char>(c) < 0x20)
            continue;
        if (space && (out.empty() || out.back() == ' '))
            continue;
        out.push_back(space ? ' ' : c);
    }
    return out;
}

// pdftotext puts right-to-left text between embedding marks (U+202A to U+202C) of
// its own; what lies between them is what counts.
std::string without_embedding_marks(std::string text)
{
    for (std::string_view mark : { "\u202A", "\u202B", "\u202C" })
        for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark))
            text.erase(at, mark.size());
    return text;
}

class PdfGolden : public testing::TestWithParam<char const*> { };

TEST_P(PdfGolden, ReadersAcceptTheFileAndGetTheTextsBack)
{
    test::TempDir dir;
    auto out = dir / "map.pdf";
    ASSERT_EQ(test::export_map(GetParam(), out), "");

    auto check = test::run_tool("qpdf", { "--check", test::qpath(out) });
    EXPECT_EQ(check.exit_code, 0) << check.output << check.errors;
    EXPECT_NE(check.output.find("No syntax or stream encoding errors found"), std::string::npos) << check.output;

    test::FixtureScene fixture(GetParam());
    auto texts = test::run_tool("pdftotext", { test::qpath(out), "-" });
    EXPECT_EQ(texts.exit_code, 0) << texts.errors;
    std::string extracted = squeezed(texts.output);
    for (auto const& text : fixture.texts())
        EXPECT_NE(extracted.find(squeezed(text)), std::string::npos) << text << " not in: " << extracted;

    // Rendered at 72 dpi, a page unit is a pixel and a map pixel.
    auto render = test::run_tool("pdftoppm", { "-png", "-r", "72", "-singlefile", test::qpath(out), test::qpath(dir / "page") });
    EXPECT_EQ(render.exit_code, 0) << render.errors;
    EXPECT_EQ(render.errors, "");
    QImage page(test::qpath(dir / "page.png"), "PNG");
    ASSERT_FALSE(page.isNull());
    auto const& scene = fixture.scene;
    auto geometry = export_::pdf::Page::of(scene.size.width, scene.size.height);
    EXPECT_NEAR(page.width(), geometry.width, 1);
    EXPECT_NEAR(page.height(), geometry.height, 1);

    // The main topic's box is filled in its colour, the text drawn in its own.
    auto const& palette = theme::palette(0);
    auto const& main = *fixture.boxes.find(fixture.map.main_topic());
    auto pixel = [&](float x, float y) { return page.pixel(int(x - scene.origin.x), int(y - scene.origin.y)); };
    auto distance = [](QRgb a, base::Color c) {
        return std::abs(qRed(a) - c.r * 255) + std::abs(qGreen(a) - c.g * 255) + std::abs(qBlue(a) - c.b * 255);
    };
    EXPECT_LT(distance(pixel(main.x + 8, main.y + main.height / 2), palette[theme::ColorRole::SurfaceHi]), 6);
    float nearest = 255 * 3;
    for (float y = main.y; y < main.y + main.height; ++y)
        for (float x = main.x + 10; x < main.x + main.width - 10; ++x)
            nearest = std::min(nearest, distance(pixel(x, y), palette[theme::ColorRole::Text]));
    EXPECT_LT(nearest, 60);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, PdfGolden,
    testing::Values("small", "both_sides", "connections", "long_texts", "pill_angled", "underline_angled"),
    [](auto const& info) { return std::string(info.param); });

// Emoji are pictures inside their glyphs: drawn in colour, copied as text.
TEST(PdfEmoji, AreDrawnInTheirColoursAndStayText)
{
    test::TempDir dir;
    auto out = dir / "map.pdf";
    ASSERT_EQ(test::export_map("emoji", out), "");
    auto check = test::run_tool("qpdf", { "--check", test::qpath(out) });
    EXPECT_EQ(check.exit_code, 0) << check.output << check.errors;
    auto texts = test::run_tool("pdftotext", { test::qpath(out), "-" });
    EXPECT_EQ(squeezed(texts.output), "emoji \xF0\x9F\x99\x82\xF0\x9F\x9A\x80 ");

    auto render = test::run_tool("pdftoppm", { "-png", "-r", "72", "-singlefile", test::qpath(out), test::qpath(dir / "page") });
    EXPECT_EQ(render.errors, "");
    QImage page(test::qpath(dir / "page.png"), "PNG");
    ASSERT_FALSE(page.isNull());
    test::FixtureScene fixture("emoji");
    auto const& scene = fixture.scene;
    auto const& main = *fixture.boxes.find(fixture.map.main_topic());
    int coloured = 0;
    for (float y = main.y + 6; y < main.y + main.height - 6; ++y)
        for (float x = main.x + 10; x < main.x + main.width - 10; ++x)
            coloured += test::colourful(page.pixel(int(x - scene.origin.x), int(y - scene.origin.y))) ? 1 : 0;
    EXPECT_GT(coloured, 30);
}

// Copied text is the node's text in every script: a cluster drawn with several
// glyphs (a conjunct, a vowel sign, a mark) copies once, and no later glyph of it
// is read as a stray character. Controls a name may hold are not copied.
TEST(PdfText, CopiesAsTheNodeReadsInEveryScript)
{
    struct Case {
        char const* name;
        std::string text; // as the map file writes it
        std::string copied = text;
    };
    Case const cases[] = {
        { "devanagari_and_thai", "नमस्ते สวัสดี" },
        { "devanagari_vowel_sign_before_its_consonant", "हिन्दी किताब" },
        { "arabic", "مرحبا بالعالم" },
        { "hebrew", "שלום עולם" },
        { "emoji_sequences", "family 👨‍👩‍👧 flag 🇫🇷 thumbs 👍🏽" },
        { "combining_accent", "cafe\u0301 ne\u0301e" },
        { "controls", "bell\\u0007 esc\\u001b del\\u007f next\\u0085 end", "bell esc del next end" },
        { "c1_controls_inside_a_word", "ABC\\u0085DE\\u009bF", "ABCDEF" },
    };
    // Letters before the text take the low codes, so a glyph read as its code would
    // show as a printable character, not as a control that is easy to overlook.
    std::string const letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 ";
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        test::write_file(dir / "map.tovra", R"({"version":1,"nodes":[{"id":"00000001","text":")" + letters + c.text + "\"}]}");
        std::vector<std::string> const args { (dir / "map.tovra").string(), (dir / "map.pdf").string() };
        ASSERT_TRUE(export_::command_line::run(args));
        auto texts = test::run_tool("pdftotext", { test::qpath(dir / "map.pdf"), "-" });
        EXPECT_EQ(texts.exit_code, 0) << texts.errors;
        EXPECT_EQ(without_embedding_marks(squeezed(texts.output)), letters + c.copied + " ");
    }
}

}

