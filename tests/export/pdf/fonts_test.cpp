/*
 * Follows glyphs on their way into the PDF's fonts. build_glyph_table folds the glyphs of a scene
 * into distinct entries and notes for each drawn glyph which entry it uses; fetch_outlines fills
 * in the shapes; write_fonts writes the entries as Type 3 fonts of up to 256 glyphs, with a map
 * from codes back to text. The tests take these steps one at a time, so most tables are filled by
 * hand and need no real font. An entry's place in the table decides its font, its code and its
 * object number, so the order of entries matters throughout.
 */
#include "export/pdf/fonts.hpp"
#include "export/pdf/writer.hpp"
#include "export/text_error.hpp"
#include "mindmap/scene/scene.hpp"
#include "pdf_reading.hpp"
#include "text/font_system.hpp"
#include "text/paragraph.hpp"

#include <gtest/gtest.h>

namespace {

namespace pdf = export_::pdf;
using mindmap::scene::ExportGlyph;
using mindmap::scene::ExportScene;
using mindmap::scene::ExportText;
using mindmap::scene::PathSegment;

// The start and end are byte offsets into the text of the run, not character counts: "é" is the
// range 0 to 2.
ExportGlyph glyph(std::uint16_t id, std::uint64_t start, std::uint64_t end, float size = 10, float advance = 6)
{
    ExportGlyph g;
    g.font = 1;
    g.glyph = id;
    g.weight = 400;
    g.start = start;
    g.end = end;
    g.size = size;
    g.advance = advance;
    return g;
}

void add_text(ExportScene& scene, std::string text, std::vector<ExportGlyph> glyphs)
{
    ExportText entry;
    entry.text = ExportText::TextPart { std::move(text), std::move(glyphs) };
    scene.texts.push_back(std::move(entry));
}

// A marker carries glyphs but no string, so their ranges have nothing to point into.
void add_marker(ExportScene& scene, std::vector<ExportGlyph> glyphs)
{
    ExportText entry;
    entry.note_marker = ExportText::NoteMarker { std::move(glyphs), 0, 0, 10, {} };
    scene.texts.push_back(std::move(entry));
}

TEST(PdfGlyphTable, OneEntryPerGlyphWhateverItsSize)
{
    ExportScene scene;
    add_text(scene, "aa", { glyph(7, 0, 1, 15, 9), glyph(7, 1, 2, 28, 20) });
    auto table = pdf::build_glyph_table(scene);
    ASSERT_EQ(table.glyphs.size(), 1u);
    // Widths are in thousandths of the em and come from the first occurrence: 9 / 15 * 1000 = 600.
    // The second one would give about 714, but it only refers to the entry already there.
    EXPECT_FLOAT_EQ(table.glyphs[0].width, 600);
    // The flag is set in the key although the glyph came without it, which is why hinted and
    // unhinted occurrences fall together.
    EXPECT_EQ(table.glyphs[0].key.flags, text::FLAG_NO_HINTING);
    EXPECT_EQ(table.occurrences, (std::vector<std::size_t> { 0, 0 }));

    // Weight and flags tell glyphs apart; the hinting flag does not.
    ExportGlyph bold = glyph(7, 0, 1), slanted = glyph(7, 0, 1), unhinted = glyph(7, 0, 1);
    bold.weight = 700;
    slanted.flags = text::FLAG_SYNTHETIC_ITALIC;
    unhinted.flags = text::FLAG_NO_HINTING;
    for (auto const& one : { bold, slanted, unhinted })
        add_text(scene, "a", { one });
    table = pdf::build_glyph_table(scene);
    EXPECT_EQ(table.glyphs.size(), 3u);
    // The scene still holds the two glyphs added first, so the list starts with their two zeros.
    // Bold and slanted then open entries 1 and 2, and the unhinted glyph goes back to entry 0.
    EXPECT_EQ(table.occurrences, (std::vector<std::size_t> { 0, 0, 1, 2, 0 }));
}

TEST(PdfGlyphTable, TextComesFromTheFirstGlyphOfACluster)
{
    // The text is part of what tells entries apart, because a code can map to one text only. A
    // glyph with the same range as the one before it continues that cluster and gets the empty
    // string, so that copying does not repeat the text. An unusable range leaves the text unset,
    // which is not the same as empty: an unset text can still be filled in by a later occurrence.
    struct Case {
        char const* name;
        std::string text;
        std::vector<ExportGlyph> glyphs;
        // The text of each table entry, in order; "-" where no occurrence gave one.
        std::vector<std::string> expected;
    };
    Case const cases[] = {
        { "a ligature stands for both letters", "fi", { glyph(1, 0, 2) }, { "fi" } },
        { "a character of two glyphs gives its text to the first", "é", { glyph(1, 0, 2), glyph(2, 0, 2) },
            { "é", "" } },
        { "a range in reverse gives none", "ab", { glyph(1, 2, 1) }, { "-" } },
        { "a range past the text gives none", "ab", { glyph(1, 1, 3) }, { "-" } },
        { "a range cutting a character gives none", "é", { glyph(1, 0, 1) }, { "-" } },
        { "an empty range stands for nothing", "ab", { glyph(1, 1, 1) }, { "" } },
        { "the first glyph of a run starts a cluster", "ab", { glyph(1, 0, 1), glyph(2, 1, 2), glyph(3, 1, 2) },
            { "a", "b", "" } },
        { "one glyph drawn for several texts, as the missing-glyph box is, gets an entry per text", "\u0928\u092E\u0928",
            { glyph(0, 0, 3), glyph(0, 3, 6), glyph(0, 6, 9) }, { "\u0928", "\u092E" } },
        // A mark that follows its base in one cluster and also starts one elsewhere
        // copies as nothing in the first place and as itself in the second.
        { "a glyph both inside and at the start of clusters gets an entry for each", "e\u0301\u0301",
            { glyph(1, 0, 3), glyph(2, 0, 3), glyph(2, 3, 5) }, { "e\u0301", "", "\u0301" } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        ExportScene scene;
        add_text(scene, c.text, c.glyphs);
        auto table = pdf::build_glyph_table(scene);
        // Collected with "-" for an unset text, so that a failure shows it apart from an empty
        // one.
        std::vector<std::string> texts;
        for (auto const& entry : table.glyphs)
            texts.push_back(entry.text.value_or("-"));
        EXPECT_EQ(texts, c.expected);
    }

    // A note marker's glyphs have no text until a text run uses the same glyph.
    ExportScene scene;
    // The marker comes first and opens the entry without text. The run after it must fill that
    // entry in, not add a second one for the same glyph.
    add_marker(scene, { glyph(5, 0, 3) });
    add_text(scene, "x", { glyph(5, 0, 1) });
    auto table = pdf::build_glyph_table(scene);
    ASSERT_EQ(table.glyphs.size(), 1u);
    EXPECT_EQ(table.glyphs[0].text, "x");
}

TEST(PdfGlyphTable, FontsHold256Glyphs)
{
    ExportScene scene;
    std::vector<ExportGlyph> glyphs;
    // Ids 0 to 256 are one glyph more than the codes of a single byte can tell apart, so the last
    // one opens a second font.
    for (std::uint16_t id = 0; id < 257; ++id)
        glyphs.push_back(glyph(id, 0, 1));
    add_text(scene, "x", glyphs);
    auto table = pdf::build_glyph_table(scene);
    EXPECT_EQ(table.font_count(), 2u);
    EXPECT_EQ(table.glyph_count(0), 256u);
    EXPECT_EQ(table.glyph_count(1), 1u);
    // Each font before this one takes a dictionary, a map and 256 procedures: 6 + 2 + 256 = 264.
    EXPECT_EQ(pdf::font_object(6, 1), 264u);
}

// The key stays at its defaults, as these tests hand the outline over directly and never look the
// glyph up in a font.
pdf::PdfGlyph entry(float width, std::optional<std::string> text, std::vector<PathSegment> outline = {})
{
    return { {}, width, std::move(text), std::move(outline), {} };
}

TEST(PdfFonts, WritesProceduresDictionaryAndToUnicode)
{
    pdf::GlyphTable table;
    table.glyphs.push_back(entry(600, "A",
        { PathSegment::move_to({ 0, -10.5f }), PathSegment::line_to({ 500, 0 }),
            PathSegment::quad_to({ 520.2f, 700 }, { 0, 700 }), PathSegment::close() }));
    table.glyphs.push_back(entry(278, " "));
    pdf::PdfWriter writer;
    pdf::write_fonts(writer, table, 6, 1000);
    // The offsets are indexed by object number, and slot 0 belongs to no object. Font 6, map 7 and
    // procedures 8 and 9 make ten slots.
    ASSERT_EQ(writer.offsets.size(), 10u);
    // Glyph procedures first, then the dictionary, then the ToUnicode map.
    EXPECT_LT(writer.offsets[8], writer.offsets[9]);
    EXPECT_LT(writer.offsets[9], writer.offsets[6]);
    EXPECT_LT(writer.offsets[6], writer.offsets[7]);

    // Cuts object n out by its recorded offset, so a wrong offset shows up as a wrong body. The
    // view points into the writer's buffer and holds only while nothing more is written.
    auto body = [&](std::size_t n) {
        std::string_view text(writer.buffer);
        auto start = writer.offsets[n];
        return text.substr(start, text.find("endobj\n", start) + 7 - start);
    };
    // The box is rounded outward to whole units, so that no part of a glyph falls outside: -10.5
    // becomes -11 and 520.2 becomes 521. The font matrix scales the thousandths of the em back to
    // 1.
    EXPECT_EQ(body(6),
        "6 0 obj\n<< /Type /Font /Subtype /Type3 /FontBBox [0 -11 521 700] /FontMatrix [0.001 0 0 0.001 0 0] "
        "/CharProcs << /g0 8 0 R /g1 9 0 R >> /Encoding << /Type /Encoding /Differences [0 /g0 /g1] >> "
        "/FirstChar 0 /LastChar 1 /Widths [ 600 278 ] /ToUnicode 7 0 R /Resources << >> >>\nendobj\n");
    // The control point of the curve widens the box; a glyph without outline draws
    // nothing and leaves the font box alone.
    EXPECT_EQ(test::pdf::stream_data(body(8)),
        "600 0 0 -11 521 700 d1\n0 -10.5 m 500 0 l 513.47 466.67 346.8 700 0 700 c h f\n");
    EXPECT_EQ(test::pdf::stream_data(body(9)), "278 0 0 0 0 0 d1\n");

    // Inflated if it was stored compressed, so the comparison does not depend on how the stream
    // was stored.
    std::string map = test::pdf::stream_data(body(7));
    std::string const header = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                               "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                               "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n1 begincodespacerange\n"
                               "<00> <ff>\nendcodespacerange\n";
    ASSERT_EQ(header.size(), 234u);
    EXPECT_EQ(map,
        header + "2 beginbfchar\n<00> <0041>\n<01> <0020>\nendbfchar\n"
                 "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n");
}

TEST(PdfFonts, ToUnicodeInBlocksOfAHundred)
{
    pdf::GlyphTable table;
    // Three entries stand out: 3 has an empty text, 4 has its text taken away below, and 7 needs
    // two UTF-16 units.
    for (int i = 0; i < 151; ++i)
        table.glyphs.push_back(entry(500, i == 3 ? "" : i == 7 ? "😀" : "a"));
    table.glyphs[4].text.reset();
    pdf::PdfWriter writer;
    pdf::write_fonts(writer, table, 6, 1000);
    std::string_view file(writer.buffer);
    auto start = writer.offsets[7];
    std::string map = test::pdf::stream_data(file.substr(start, file.find("endobj\n", start) + 7 - start));
    // A bfchar block may hold at most 100 lines, so 151 codes are split into 100 and 51.
    auto first = map.find("100 beginbfchar\n");
    auto second = map.find("51 beginbfchar\n");
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(second, std::string::npos);
    EXPECT_LT(first, second);
    // Every code has a line, so no reader takes a glyph's code for a character.
    EXPECT_NE(map.find("<03> <>\n"), std::string::npos) << "a glyph that stands for nothing";
    EXPECT_NE(map.find("<04> <>\n"), std::string::npos) << "a glyph no occurrence gave text";
    EXPECT_NE(map.find("<07> <d83dde00>\n"), std::string::npos);
    // Hexadecimal 96 is 150, the last code, so the second block goes on counting where the first
    // stopped.
    EXPECT_NE(map.find("<96> <0061>\nendbfchar\n"), std::string::npos);
}

TEST(PdfFonts, AFontOfSpacesHasAnEmptyBox)
{
    // The first glyph has no outline and the second only a Close, which carries no point. With
    // nothing to measure, the box must come out as zeros.
    pdf::GlyphTable table;
    table.glyphs.push_back(entry(278, " "));
    table.glyphs.push_back(entry(300, "", { PathSegment::close() }));
    pdf::PdfWriter writer;
    pdf::write_fonts(writer, table, 6, 1000);
    EXPECT_NE(writer.buffer.find("/FontBBox [0 0 0 0]"), std::string::npos);
}

// When the registration fails, the fatal assertion here keeps the test body from running.
struct PdfOutlines : testing::Test {
    void SetUp() override { ASSERT_TRUE(text::register_embedded_fonts()); }
};

TEST_F(PdfOutlines, FetchedAtTheEmAndFailingForUnknownFonts)
{
    auto inter = text::font_system().match({}).font;
    pdf::GlyphTable table;
    for (char32_t c : { U'H', U' ' }) {
        // The paragraph supplies the glyph id and weight that real text would have. The cast to
        // char is enough because both characters are ASCII.
        auto paragraph = text::Paragraph::make(std::string(1, char(c)), {});
        auto const& g = paragraph->glyphs().front();
        ASSERT_EQ(g.font, inter);
        table.glyphs.push_back({ { g.font, g.id, g.weight, text::FLAG_NO_HINTING }, 0, {}, {}, {} });
    }
    ASSERT_TRUE(pdf::fetch_outlines(table));
    ASSERT_FALSE(table.glyphs[0].outline.empty());
    // A space has no outline, and that is not an error: the fetch succeeded and left the entry
    // empty.
    EXPECT_TRUE(table.glyphs[1].outline.empty());
    // Inter's capital H stands on the baseline and is about 0.73 em high.
    float top = 0, bottom = 1000;
    // Close segments are skipped because they add no point. The rest is in thousandths of the em
    // with y going up, which is why the foot of the letter is near 0 and its top near 727.
    for (auto const& s : table.glyphs[0].outline)
        if (s.kind != PathSegment::Kind::Close) {
            top = std::max(top, s.to.y);
            bottom = std::min(bottom, s.to.y);
        }
    EXPECT_NEAR(bottom, 0, 1);
    EXPECT_NEAR(top, 727, 20);

    // One unknown font among good entries is enough to fail the whole fetch.
    table.glyphs.push_back({ { 0xFFFF'FFFF, 3, 400, text::FLAG_NO_HINTING }, 0, {}, {}, {} });
    auto fetched = pdf::fetch_outlines(table);
    ASSERT_FALSE(fetched);
    EXPECT_EQ(fetched.error(), export_::TEXT_CANNOT_BE_DRAWN);
}

}
