/*
 * Builds small scenes in memory, has write_pdf turn each into a whole file and compares the result
 * byte for byte where it can. The file is read back through its own cross-reference table, so a
 * wrong offset fails even when the objects look right. The objects found are views into the file
 * string, which must stay alive and unchanged while they are used. Expected object numbers and
 * offsets depend on each other: one more byte or object early in the file moves those after it.
 */
#include "export/outside_tool.hpp"
#include "export/pdf/document.hpp"
#include "export/text_error.hpp"
#include "mindmap/scene/scene.hpp"
#include "pdf_reading.hpp"
#include "support/temp_dir.hpp"
#include "text/font_system.hpp"
#include "text/paragraph.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace {

using mindmap::scene::ExportGlyph;
using mindmap::scene::ExportScene;
using mindmap::scene::ExportText;

constexpr base::Color WHITE { 1, 1, 1, 1 };
constexpr base::Color BLACK { 0, 0, 0, 1 };

// The origin of -48 on both axes puts the map's point (0, 0) 48 units right of and below the top
// left corner. The coordinates expected for the grid and for links depend on it.
ExportScene scene_of(float w, float h)
{
    ExportScene scene;
    scene.origin = { -48, -48 };
    scene.size = { w, h };
    scene.background = WHITE;
    scene.text_color = BLACK;
    return scene;
}

std::string write(ExportScene const& scene, std::string_view title = "Plan")
{
    // A function that returns a value cannot use ASSERT, so a failed write is recorded here and
    // the caller goes on with an empty string, in which no object is found.
    auto pdf = export_::pdf::write_pdf(scene, title);
    EXPECT_TRUE(pdf) << pdf.error();
    return pdf ? *pdf : std::string();
}

// The dictionary of object n, without its "n 0 obj" line and "endobj".
std::string dictionary(std::map<std::size_t, std::string_view> const& objects, std::size_t n)
{
    auto object = objects.at(n);
    auto start = object.find('\n') + 1;
    // The 8 characters cut from the end are "endobj\n" and the line break before it. The result is
    // a copy, so it may outlive the map and the file.
    return std::string(object.substr(start, object.size() - start - 8));
}

std::string trailer(std::string const& file)
{
    auto at = file.find("trailer\n");
    return at == std::string::npos ? std::string() : file.substr(at);
}

TEST(PdfDocument, AMapWithoutTextGridOrLinks)
{
    auto file = write(scene_of(800, 600));
    auto objects = test::pdf::objects(file);
    ASSERT_EQ(objects.size(), 5u);
    // The header takes 15 bytes. Object 1 is 8 + 33 + 1 + 7 = 49 bytes long, so object 2 starts at
    // 64, and that one's 57 bytes put object 3 at 121.
    EXPECT_EQ(file.find("1 0 obj\n"), 15u);
    EXPECT_EQ(file.find("2 0 obj\n"), 64u);
    EXPECT_EQ(file.find("3 0 obj\n"), 121u);
    EXPECT_EQ(dictionary(objects, 1), "<< /Type /Catalog /Pages 2 0 R >>");
    EXPECT_EQ(dictionary(objects, 2), "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    EXPECT_EQ(dictionary(objects, 3),
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 800 600] /Resources << /Font << >> >> /Contents 4 0 R >>");
    EXPECT_EQ(dictionary(objects, 5), "<< /Title <feff0050006c0061006e> /Producer <feff0054006f007600720061> >>");
    EXPECT_NE(file.find("xref\n0 6\n0000000000 65535 f \n0000000015 00000 n \n"), std::string::npos);
    auto xref = file.find("xref\n");
    // The first "xref\n" in the file is the table itself, since "startxref" follows the trailer.
    // /Size is the highest object number plus one, as entry 0 of the table counts too.
    EXPECT_EQ(trailer(file), fmt::format("trailer\n<< /Size 6 /Root 1 0 R /Info 5 0 R >>\nstartxref\n{}\n%%EOF\n", xref));
    // The objects come in the order 1, 2, 3, 4, 5 here.
    EXPECT_LT(file.find("3 0 obj"), file.find("4 0 obj"));
    EXPECT_LT(file.find("4 0 obj"), file.find("5 0 obj"));
}

TEST(PdfDocument, TheGridPatternComesAfterThePageTree)
{
    auto scene = scene_of(400, 300);
    scene.grid_shown = true;
    scene.grid_color = { 0.5f, 0.5f, 0.5f, 1 };
    auto file = write(scene);
    auto objects = test::pdf::objects(file);
    ASSERT_EQ(objects.size(), 6u);
    // Object 2 is 57 bytes long, so the pattern follows it directly although it has the highest
    // number.
    EXPECT_EQ(file.find("6 0 obj\n"), file.find("2 0 obj\n") + 57);
    // The matrix turns the y axis over and centres the 2 by 2 dot on the map's (0, 0): that point
    // lies at x 48 and y 300 - 48 = 252, so the dot starts at 48 - 1 = 47 and 252 + 1 = 253.
    EXPECT_EQ(objects.at(6),
        "6 0 obj\n<< /Length 27 /Type /Pattern /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 24 24] "
        "/XStep 24 /YStep 24 /Resources << >> /Matrix [1 0 0 -1 47 253] >>\nstream\n"
        "0.5 0.5 0.5 rg 0 0 2 2 re f\nendstream\nendobj\n");
    EXPECT_NE(dictionary(objects, 3).find("/Resources << /Font << >> /Pattern << /Grid 6 0 R >> >>"), std::string::npos);
}

TEST(PdfDocument, NumbersFontsThenLinks)
{
    // 300 distinct glyphs make two fonts: 6 (map 7, procedures 8 to 263) and 264
    // (map 265, procedures 266 to 309); the link annotation follows as 310.
    ASSERT_TRUE(text::register_embedded_fonts());
    // The embedded fonts have to be registered before this match, and the glyphs need a real font
    // because write_pdf fails when an outline cannot be fetched.
    auto inter = text::font_system().match({}).font;
    auto scene = scene_of(28800, 7200);
    ExportText entry;
    entry.text = ExportText::TextPart { "x", {} };
    // Distinct ids keep the glyphs from sharing table entries: 256 fill the first font and 44 go
    // to the second, hence its /LastChar 43.
    for (std::uint16_t id = 1; id <= 300; ++id) {
        ExportGlyph g;
        g.font = inter;
        g.glyph = id;
        g.size = 10;
        g.advance = 5;
        g.end = 1;
        entry.text->glyphs.push_back(g);
    }
    entry.link = "file:///home/a%20b.md";
    entry.box = { 10, 20, 100, 30 };
    scene.texts.push_back(entry);
    auto file = write(scene);
    auto objects = test::pdf::objects(file);
    ASSERT_EQ(objects.size(), 310u);
    EXPECT_EQ(dictionary(objects, 3),
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 14400 3600] /Resources << /Font << /F0 6 0 R /F1 264 0 R >> >> "
        "/Annots [ 310 0 R ] /Contents 4 0 R >>");
    EXPECT_NE(dictionary(objects, 6).find("/LastChar 255 /Widths"), std::string::npos);
    EXPECT_NE(dictionary(objects, 6).find("/ToUnicode 7 0 R"), std::string::npos);
    EXPECT_NE(dictionary(objects, 264).find("/CharProcs << /g0 266 0 R"), std::string::npos);
    EXPECT_NE(dictionary(objects, 264).find("/LastChar 43 /Widths"), std::string::npos);
    // Scale 0.5: the box (10, 20, 100, 30) lies 29 to 79 right and 3551 to 3566 up.
    EXPECT_EQ(dictionary(objects, 310),
        "<< /Type /Annot /Subtype /Link /Rect [29 3551 79 3566] /Border [0 0 0] "
        "/A << /S /URI /URI (file:///home/a%20b.md) >> >>");
    EXPECT_NE(trailer(file).find("/Size 311 "), std::string::npos);
    // Object order: 1, 2, 3, the annotation, 4, 5, then per font procedures,
    // dictionary and map.
    EXPECT_LT(file.find("\n310 0 obj"), file.find("\n4 0 obj"));
    // The line break in front of the number keeps "8 0 obj" from matching inside "18 0 obj" or
    // "308 0 obj".
    EXPECT_LT(file.find("\n5 0 obj"), file.find("\n8 0 obj"));
    EXPECT_LT(file.find("\n263 0 obj"), file.find("\n6 0 obj"));
    EXPECT_LT(file.find("\n7 0 obj"), file.find("\n266 0 obj"));
}

TEST(PdfDocument, TitlesAreUtf16TextStrings)
{
    auto file = write(scene_of(100, 100), "Ω😀");
    // The second character lies beyond U+FFFF and so takes two UTF-16 units, d83d and de00.
    EXPECT_EQ(dictionary(test::pdf::objects(file), 5),
        "<< /Title <feff03a9d83dde00> /Producer <feff0054006f007600720061> >>");
    file = write(scene_of(100, 100), "");
    EXPECT_EQ(dictionary(test::pdf::objects(file), 5).substr(0, 18), "<< /Title <feff> /");
}

TEST(PdfDocument, FailsWhenTextCannotBeDrawn)
{
    auto scene = scene_of(100, 100);
    ExportText entry;
    // No font has this id, so the glyph has no outline to fetch. The whole export must then fail
    // with the text error instead of leaving the glyph out.
    entry.text = ExportText::TextPart { "x", { ExportGlyph { .font = 0xFFFF'FFFF, .end = 1, .size = 10, .glyph = 5 } } };
    scene.texts.push_back(entry);
    auto pdf = export_::pdf::write_pdf(scene, "Plan");
    ASSERT_FALSE(pdf);
    EXPECT_EQ(pdf.error(), export_::TEXT_CANNOT_BE_DRAWN);
}

}
