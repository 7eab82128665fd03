/*
 * Exercises the font system that font_system() hands out: the embedded faces and their order,
 * matching a descriptor to a face, adding fonts from bytes, and reading a face from another
 * thread. A descriptor goes through match to a font id, and face turns that id into the family,
 * weight, style and bytes the tests look at. Tests that add fonts compare the version with one
 * read at their own start, not with a fixed number. The collection test builds its input from
 * embedded faces with the byte helpers above it.
 */
#include "text/font_system.hpp"

#include <gtest/gtest.h>
#include <thread>

namespace {

struct FontSystemTest : testing::Test {
    // Runs before every test of the fixture, so registration has to report success again when
    // several tests share one process.
    void SetUp() override { ASSERT_TRUE(text::register_embedded_fonts()); }
    static text::FaceInfo face_of(text::FontDescriptor const& descriptor)
    {
        // The optional is dereferenced unchecked, so the descriptor must lead to a face that
        // exists.
        return *text::font_system().face(text::font_system().match(descriptor).font);
    }
};

TEST_F(FontSystemTest, EmbeddedFacesInRegistrationOrder)
{
    auto fonts = text::embedded_fonts();
    ASSERT_FALSE(fonts.empty());
    EXPECT_EQ(fonts.front().name, "lucide");
    EXPECT_EQ(fonts.back().name, "Inter SemiBold");
    // Ids start at 1 and follow registration order, which lets the loop below walk up until the
    // first id without a face.
    auto first = text::font_system().face(1);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->family, "lucide");
    EXPECT_TRUE(first->is_registered);
    // WOFF2 files are kept as plain sfnt fonts, which every consumer of the bytes reads.
    for (text::FontId id = 1; auto info = text::font_system().face(id); ++id) {
        SCOPED_TRACE(id);
        ASSERT_GE(info->bytes.size(), 4u);
        // Puts the first four bytes together big-endian, as sfnt files store them. Data still
        // packed as WOFF2 would begin with neither accepted value.
        auto tag = std::to_integer<unsigned>(info->bytes[0]) << 24 | std::to_integer<unsigned>(info->bytes[1]) << 16
            | std::to_integer<unsigned>(info->bytes[2]) << 8 | std::to_integer<unsigned>(info->bytes[3]);
        EXPECT_TRUE(tag == 0x00010000 || tag == 0x4F54544F) << std::hex << tag;
    }
}

TEST_F(FontSystemTest, MatchesNearestFace)
{
    using text::Style;
    struct Case {
        char const* name;
        text::FontDescriptor wanted;
        std::string family;
        std::uint16_t weight;
        Style style;
        bool synthetic_italic;
    };
    auto d = [](std::string family, std::uint16_t weight, Style style) {
        return text::FontDescriptor { family, weight, text::Stretch::Normal, style };
    };
    // Each row gives the wish, then the face that should answer. The weight expected is the face's
    // own: asking Inter for 700 yields 600. Slanting is flagged only when italic was wanted and
    // the chosen face is upright, so Literata, which has an italic face, never sets it.
    Case const cases[] = {
        { "exact", d("Inter", 500, Style::Normal), "Inter", 500, Style::Normal, false },
        { "bold takes the heaviest face below", d("Inter", 700, Style::Normal), "Inter", 600, Style::Normal, false },
        { "light takes the lightest face above", d("Inter", 300, Style::Normal), "Inter", 400, Style::Normal, false },
        { "family names ignore case", d("inter", 400, Style::Normal), "Inter", 400, Style::Normal, false },
        { "italic without an italic face is slanted", d("Inter", 600, Style::Italic), "Inter", 600, Style::Normal, true },
        { "italic face", d("Literata", 400, Style::Italic), "Literata", 400, Style::Italic, false },
        { "bold italic", d("Literata", 700, Style::Italic), "Literata", 600, Style::Italic, false },
        { "icon font", d("lucide", 400, Style::Normal), "lucide", 400, Style::Normal, false },
        { "missing family falls back", d("No Such Family 42", 400, Style::Normal), "Inter", 400, Style::Normal, false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto match = text::font_system().match(c.wanted);
        auto face = text::font_system().face(match.font);
        ASSERT_TRUE(face);
        EXPECT_EQ(face->family, c.family);
        EXPECT_EQ(face->weight, c.weight);
        EXPECT_EQ(face->style, c.style);
        EXPECT_EQ(match.synthetic_italic, c.synthetic_italic);
    }
}

TEST_F(FontSystemTest, MonospaceComesFromTheSystem)
{
    // No embedded face answers to this family, so the test needs a machine with a system font that
    // does.
    auto face = face_of({ std::string(text::MONOSPACE) });
    EXPECT_FALSE(face.is_registered);
    EXPECT_FALSE(face.bytes.empty());
}

TEST_F(FontSystemTest, AddingFontsChangesTheVersion)
{
    auto before = text::font_system().version();
    // The last embedded font is Inter SemiBold, which is why the match below asks for weight 600.
    auto inter = text::embedded_fonts().back();
    auto added = text::font_system().add_font(inter.bytes);
    ASSERT_TRUE(added.has_value());
    EXPECT_EQ(added->size(), 1u);
    EXPECT_EQ(text::font_system().version(), before + 1);
    // The copy is a face of its own; the family still answers with its first face.
    EXPECT_NE(text::font_system().match({ "Inter", 600 }).font, added->front());
}

// Reads four bytes big-endian without a bounds check; the caller must make sure that at + 4 lies
// within the bytes.
std::uint32_t u32(std::span<std::byte const> bytes, std::size_t at)
{
    return std::to_integer<std::uint32_t>(bytes[at]) << 24 | std::to_integer<std::uint32_t>(bytes[at + 1]) << 16
        | std::to_integer<std::uint32_t>(bytes[at + 2]) << 8 | std::to_integer<std::uint32_t>(bytes[at + 3]);
}

void put_u32(std::vector<std::byte>& out, std::size_t at, std::uint32_t value)
{
    // The highest byte goes first: i = 0 shifts by 24, i = 3 by 0, so 0x00010000 is stored as 00
    // 01 00 00. The four bytes must already exist in the vector.
    for (int i = 0; i < 4; ++i)
        out[at + i] = std::byte((value >> (24 - 8 * i)) & 0xFF);
}

// A font collection holding the given single-face fonts.
std::vector<std::byte> collection_of(std::vector<std::span<std::byte const>> const& fonts)
{
    // The header is 12 bytes and one 4-byte offset for each font, so with two fonts the first
    // table directory starts at 20.
    std::size_t header = 12 + 4 * fonts.size();
    std::size_t directories = 0;
    // The table count is the 16-bit field at byte 4, the upper half of the word read there. A font
    // of 10 tables needs 12 + 16 * 10 = 172 bytes of directory.
    for (auto font : fonts)
        directories += 12 + 16 * (u32(font, 4) >> 16);
    // Room for all directories is set aside first; table data is only appended after it, so
    // directory positions stay fixed while the vector grows.
    std::vector<std::byte> out(header + directories);
    put_u32(out, 0, 0x74746366);
    put_u32(out, 4, 0x00010000);
    put_u32(out, 8, static_cast<std::uint32_t>(fonts.size()));
    std::size_t directory = header;
    for (std::size_t f = 0; f < fonts.size(); ++f) {
        auto font = fonts[f];
        std::size_t tables = u32(font, 4) >> 16;
        put_u32(out, 12 + 4 * f, static_cast<std::uint32_t>(directory));
        // The directory is copied as it is and then only its offsets are patched, because offsets
        // in a collection count from the start of the whole file, not of the single font.
        std::copy(font.begin(), font.begin() + 12 + 16 * tables, out.begin() + directory);
        for (std::size_t t = 0; t < tables; ++t) {
            std::size_t record = 12 + 16 * t;
            std::size_t offset = u32(font, record + 8), length = u32(font, record + 12);
            // Pads to a multiple of four, where sfnt tables have to begin: 173 becomes 176, and
            // 176 stays. It must come before the offset is taken from the size.
            out.resize((out.size() + 3) & ~std::size_t(3));
            put_u32(out, directory + record + 8, static_cast<std::uint32_t>(out.size()));
            out.insert(out.end(), font.begin() + offset, font.begin() + offset + length);
        }
        directory += 12 + 16 * tables;
    }
    return out;
}

TEST_F(FontSystemTest, EveryFaceOfACollectionStandsAlone)
{
    auto regular = face_of({ "Literata" });
    auto italic = face_of({ "Literata", 400, text::Stretch::Normal, text::Style::Italic });
    // The italic face goes in second, so added->back() below has to be the italic one.
    auto ttc = collection_of({ regular.bytes, italic.bytes });
    auto added = text::font_system().add_font(ttc);
    ASSERT_TRUE(added.has_value());
    ASSERT_EQ(added->size(), 2u);
    auto second = text::font_system().face(added->back());
    ASSERT_TRUE(second);
    EXPECT_EQ(second->style, text::Style::Italic);
    // A face of its own, so the screen can load the bytes without a face number.
    EXPECT_EQ(u32(second->bytes, 0), 0x00010000u);
    // Equal size shows that the face carries its own tables and none of the regular face's.
    EXPECT_EQ(second->bytes.size(), italic.bytes.size());
}

TEST_F(FontSystemTest, RefusesBytesThatAreNoFont)
{
    auto before = text::font_system().version();
    auto result = text::font_system().add_font(std::string_view("this is not a font"));
    ASSERT_TRUE(result.has_error());
    EXPECT_EQ(text::message(result.error()), "the font data cannot be read");
    EXPECT_TRUE(text::font_system().add_font(std::string_view()).has_error());
    // Neither refused call may count as a change, so the version is still the one read at the
    // start.
    EXPECT_EQ(text::font_system().version(), before);
}

TEST_F(FontSystemTest, FontIdsServeOtherThreads)
{
    auto id = text::font_system().match({ "Literata" }).font;
    std::optional<text::FaceInfo> seen;
    // The thread is joined before seen is read, so seen needs no lock.
    std::thread([&] { seen = text::font_system().face(id); }).join();
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->family, "Literata");
}

}
