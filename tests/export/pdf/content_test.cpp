/*
 * Compares the PDF content stream, operator by operator, with what small hand-made scenes should
 * give. A test starts from scene_of, adds items or runs of glyphs, and passes the scene to
 * content, which builds the glyph table and the page before writing the stream. Tests about text
 * then cut out the part between BT and ET with text_part. Since the strings are compared exactly,
 * a change in number formatting or operator order shows up here.
 */
#include "export/pdf/content.hpp"
#include "export/pdf/fonts.hpp"
#include "export/pdf/page.hpp"
#include "mindmap/scene/scene.hpp"

#include <gtest/gtest.h>

namespace {

namespace pdf = export_::pdf;
using mindmap::scene::ExportGlyph;
using mindmap::scene::ExportItem;
using mindmap::scene::ExportScene;
using mindmap::scene::ExportText;
using mindmap::scene::PathSegment;

constexpr base::Color WHITE { 1, 1, 1, 1 };
constexpr base::Color BLACK { 0, 0, 0, 1 };

ExportScene scene_of(float w, float h, float ox = 0, float oy = 0)
{
    ExportScene scene;
    scene.origin = { ox, oy };
    scene.size = { w, h };
    scene.background = WHITE;
    scene.text_color = BLACK;
    return scene;
}

// The table and the stream must come from the same scene, as the glyph codes in the stream are
// looked up in that table.
std::string content(ExportScene const& scene)
{
    auto table = pdf::build_glyph_table(scene);
    return pdf::content_stream(scene, table, pdf::Page::of(scene.size.width, scene.size.height));
}

std::string first_line(std::string const& text)
{
    return text.substr(0, text.find('\n'));
}

// Glyph `id` of size 10 with an advance of 6 (600 thousandths of the em).
ExportGlyph glyph(std::uint16_t id, float x, float y = 50, float size = 10)
{
    ExportGlyph g;
    g.font = 1;
    g.glyph = id;
    g.x = x;
    g.y = y;
    g.size = size;
    // At size 10 this is 6, at size 12 it is 7.2. The next glyph needs no correction in the stream
    // only if it sits exactly that far along.
    g.advance = 0.6f * size;
    g.end = 1;
    return g;
}

// Each glyph draws one "x" of the run's text.
void add_run(ExportScene& scene, std::vector<ExportGlyph> glyphs)
{
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        glyphs[i].start = i;
        glyphs[i].end = i + 1;
    }
    ExportText entry;
    // The string is listed before the glyphs, and braces evaluate from left to right, so the size
    // is read before the vector is moved away.
    entry.text = ExportText::TextPart { std::string(glyphs.size(), 'x'), std::move(glyphs) };
    scene.texts.push_back(std::move(entry));
}

// The text between "BT\n" and "ET\n".
std::string text_part(std::string const& stream)
{
    auto start = stream.find("BT\n") + 3;
    return stream.substr(start, stream.rfind("ET\n") - start);
}

TEST(PdfContent, MapsTheSceneOntoThePage)
{
    struct Case {
        float w, h, ox, oy;
        char const* first;
    };
    // The scene's y axis points down and the page's points up, hence the negative factor. In the
    // first case the top edge at y = -40 lands at 40 + 760 = 800, the top of the page. The second
    // scene is 28800 high and is halved to fit 14400, so its offsets become 50 × 0.5 = 25 and
    // 14400 - 40 × 0.5 = 14380.
    Case const cases[] = {
        { 600, 800, -50, -40, "1 0 0 -1 50 760 cm 1 J 1 j" },
        { 600, 28800, -50, -40, "0.5 0 0 -0.5 25 14380 cm 1 J 1 j" },
    };
    for (auto const& c : cases)
        EXPECT_EQ(first_line(content(scene_of(c.w, c.h, c.ox, c.oy))), c.first);

    struct PageCase {
        float w, h;
        pdf::Page page;
    };
    // The longer side decides the scale and both sides shrink by it. A side of 14401 is already
    // scaled, while smaller scenes are never enlarged.
    PageCase const pages[] = {
        { 28800, 7200, { 0.5f, 14400, 3600 } },
        { 800, 600, { 1, 800, 600 } },
        { 14400, 14401, { 14400.0f / 14401.0f, 14400.0f * (14400.0f / 14401.0f), 14400 } },
    };
    for (auto const& p : pages) {
        auto page = pdf::Page::of(p.w, p.h);
        EXPECT_FLOAT_EQ(page.scale, p.page.scale);
        EXPECT_FLOAT_EQ(page.width, p.page.width);
        EXPECT_FLOAT_EQ(page.height, p.page.height);
    }
}

TEST(PdfContent, BackgroundGridAndEmptyText)
{
    // Only red, green and blue are written, so even a clear background is painted.
    auto scene = scene_of(200, 100, -10, -20);
    scene.background = { 0.25f, 0.5f, 1, 0 };
    // The rectangle is given in scene coordinates, starting at the origin -10 -20, because the
    // matrix before it already moves the scene onto the page.
    EXPECT_EQ(content(scene), "1 0 0 -1 10 80 cm 1 J 1 j\n0.25 0.5 1 rg -10 -20 200 100 re f\nBT\nET\n");
    scene.grid_shown = true;
    scene.grid_color = BLACK;
    EXPECT_EQ(content(scene),
        "1 0 0 -1 10 80 cm 1 J 1 j\n0.25 0.5 1 rg -10 -20 200 100 re f\n"
        "/Pattern cs /Grid scn -10 -20 200 100 re f\nBT\nET\n");
}

TEST(PdfContent, OneLinePerItem)
{
    auto scene = scene_of(200, 100);
    ExportItem box;
    box.kind = ExportItem::Kind::RoundRect;
    box.rect = { 10, 10, 60, 40 };
    box.fill = WHITE;
    box.stroke = BLACK;
    box.stroke_width = 1.5f;
    scene.items.push_back(box);
    ExportItem fill;
    fill.kind = ExportItem::Kind::Fill;
    fill.segments = { PathSegment::move_to({ 1, 2 }), PathSegment::line_to({ 3, 4 }), PathSegment::close() };
    // A Fill item is painted in its stroke colour, so the expected line has this red after rg as
    // well as after RG.
    fill.stroke = { 1, 0, 0, 1 };
    scene.items.push_back(fill);
    ExportItem segment;
    segment.kind = ExportItem::Kind::Segment;
    segment.start = { 5, 6 };
    segment.end = { 9, 6 };
    segment.stroke = { 0, 0, 1, 1 };
    segment.stroke_width = 3;
    scene.items.push_back(segment);

    auto stream = content(scene);
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; (end = stream.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(stream.substr(at, end - at));
    ASSERT_EQ(lines.size(), 7u);
    // Only the start and the final operator are compared, which leaves the curve points of the
    // round corners open. B both fills and strokes the path.
    EXPECT_EQ(lines[2].substr(0, 29), "0 0 0 RG 1.5 w 1 1 1 rg 10 10");
    EXPECT_EQ(lines[2].back(), 'B');
    EXPECT_EQ(lines[3], "1 0 0 RG 0 w 1 0 0 rg 1 2 m 3 4 l h f");
    EXPECT_EQ(lines[4], "0 0 1 RG 3 w 5 6 m 9 6 l S");
}

TEST(PdfContent, GlyphsShareAnArrayWhileTheyFollowEachOther)
{
    struct Case {
        char const* name;
        std::vector<std::vector<ExportGlyph>> runs;
        char const* text;
    };
    // Glyphs of size 10 advance 6: x = 0, 6, 12 sit where the glyph before ends.
    Case const cases[] = {
        { "glyphs in a row", { { glyph(1, 0), glyph(2, 6), glyph(3, 12) } },
            "0 0 0 rg\n/F0 10 Tf 1 0 0 -1 0 50 Tm [<00><01><02>] TJ\n" },
        { "a glyph 0.3 further right", { { glyph(1, 0), glyph(2, 6.3f) } },
            "0 0 0 rg\n/F0 10 Tf 1 0 0 -1 0 50 Tm [<00>-30<01>] TJ\n" },
        { "a gap of exactly half a thousandth is written", { { glyph(1, 0), glyph(2, 6.005f) } },
            "0 0 0 rg\n/F0 10 Tf 1 0 0 -1 0 50 Tm [<00>-0.5<01>] TJ\n" },
        { "a smaller gap is not", { { glyph(1, 0), glyph(2, 6.0049f) } },
            "0 0 0 rg\n/F0 10 Tf 1 0 0 -1 0 50 Tm [<00><01>] TJ\n" },
        { "another baseline opens a new array", { { glyph(1, 0), glyph(2, 6, 70) } },
            "0 0 0 rg\n/F0 10 Tf 1 0 0 -1 0 50 Tm [<00>] TJ\n/F0 10 Tf 1 0 0 -1 6 70 Tm [<01>] TJ\n" },
        { "another size opens a new array", { { glyph(1, 0), glyph(1, 6, 50, 12) } },
            "0 0 0 rg\n/F0 10 Tf 1 0 0 -1 0 50 Tm [<00>] TJ\n/F0 12 Tf 1 0 0 -1 6 50 Tm [<00>] TJ\n" },
        { "runs on one baseline each open their own", { { glyph(1, 0) }, { glyph(2, 6) } },
            "0 0 0 rg\n/F0 10 Tf 1 0 0 -1 0 50 Tm [<00>] TJ\n/F0 10 Tf 1 0 0 -1 6 50 Tm [<01>] TJ\n" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh scene for each case makes the glyph codes start at 00 again.
        auto scene = scene_of(200, 100);
        for (auto const& run : c.runs)
            add_run(scene, run);
        EXPECT_EQ(text_part(content(scene)), c.text);
    }
}

// Readers take a span's text for the glyphs inside it, over their whole width.
TEST(PdfContent, AClusterOfSeveralGlyphsCopiesAsItsText)
{
    auto scene = scene_of(200, 100);
    // "हि" draws its vowel sign first; "a" is a cluster of one glyph.
    std::vector<ExportGlyph> glyphs { glyph(1, 0), glyph(2, 6), glyph(3, 12) };
    // The ranges are UTF-8 byte offsets. Each of the two Devanagari characters takes three bytes,
    // so both glyphs of the cluster share the range up to 6 and "a" is byte 6 to 7. add_run cannot
    // be used here, as it gives every glyph a byte of its own.
    glyphs[0].end = glyphs[1].end = 6;
    glyphs[2].start = 6;
    glyphs[2].end = 7;
    ExportText entry;
    entry.text = ExportText::TextPart { "\u0939\u093F" "a", std::move(glyphs) };
    scene.texts.push_back(std::move(entry));
    // The replacement text is UTF-16 with its byte order mark: feff, then 0939 and 093f. The
    // single-glyph cluster after it needs no span.
    EXPECT_EQ(text_part(content(scene)),
        "0 0 0 rg\n/Span << /ActualText <feff0939093f> >> BDC\n/F0 10 Tf 1 0 0 -1 0 50 Tm [<00><01>] TJ\nEMC\n"
        "/F0 10 Tf 1 0 0 -1 12 50 Tm [<02>] TJ\n");
}

TEST(PdfContent, AFallbackGlyphSwitchesFontsAndBack)
{
    // Glyphs 0 to 255 fill font 0; glyph 300 becomes font 1's code 00.
    auto scene = scene_of(200, 100);
    std::vector<ExportGlyph> filler;
    for (std::uint16_t id = 0; id < 256; ++id)
        filler.push_back(glyph(id, 0, 90));
    // This run fills the first font and lies on baseline 90, so the search for baseline 50 below
    // finds the start of the second run.
    add_run(scene, filler);
    add_run(scene, { glyph(3, 0), glyph(300, 6), glyph(4, 12) });
    auto text = text_part(content(scene));
    auto tail = text.substr(text.find("/F0 10 Tf 1 0 0 -1 0 50 Tm"));
    // One font's codes are a single byte, so a change of font closes the array and sets font and
    // position anew, even on the same baseline.
    EXPECT_EQ(tail,
        "/F0 10 Tf 1 0 0 -1 0 50 Tm [<03>] TJ\n/F1 10 Tf 1 0 0 -1 6 50 Tm [<00>] TJ\n"
        "/F0 10 Tf 1 0 0 -1 12 50 Tm [<04>] TJ\n");
}

TEST(PdfContent, TranslucentColoursAreLaidOverTheBackground)
{
    auto scene = scene_of(200, 100);
    scene.text_color = BLACK.with_alpha(0.5f);
    add_run(scene, { glyph(1, 0) });
    // Over the white background the marker's grey becomes 0.5 × 0.6 + 1 × 0.4 = 0.7, and
    // half-transparent black becomes 0.5. The mixed colours are written as opaque ones.
    scene.texts.back().note_marker = ExportText::NoteMarker { { glyph(2, 20) }, 20, 40, 10, { 0.5f, 0.5f, 0.5f, 0.6f } };
    add_run(scene, { glyph(1, 40) });
    auto text = text_part(content(scene));
    // Text colour, marker colour, and the text colour again for the next node.
    EXPECT_EQ(text,
        "0.5 0.5 0.5 rg\n/F0 10 Tf 1 0 0 -1 0 50 Tm [<00>] TJ\n"
        "0.7 0.7 0.7 rg\n/F0 10 Tf 1 0 0 -1 20 50 Tm [<01>] TJ\n"
        "0.5 0.5 0.5 rg\n/F0 10 Tf 1 0 0 -1 40 50 Tm [<00>] TJ\n");
}

}
