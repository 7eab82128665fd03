#include "text/font_system.hpp"

#include <gtest/gtest.h>
#include <thread>

namespace {

struct FontSystemTest : testing::Test {
    void SetUp() override { ASSERT_TRUE(text::register_embedded_fonts()); }
    static text::FaceInfo face_of(text::FontDescriptor const& descriptor)
    {
        return *text::font_system().face(text::font_system().match(descriptor).font);
    }
};

TEST_F(FontSystemTest, EmbeddedFacesInRegistrationOrder)
{
    auto fonts = text::embedded_fonts();
    ASSERT_FALSE(fonts.empty());
    EXPECT_EQ(fonts.front().name, "lucide");
    EXPECT_EQ(fonts.back().name, "Inter SemiBold");
    auto first = text::font_system().face(1);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->family, "lucide");
    EXPECT_TRUE(first->is_registered);
    // WOFF2 files are kept as plain sfnt fonts, which every consumer of the bytes reads.
    for (text::FontId id = 1; auto info = text::font_system().face(id); ++id) {
        SCOPED_TRACE(id);
        ASSERT_GE(info->bytes.size(), 4u);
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
    auto face = face_of({ std::string(text::MONOSPACE) });
    EXPECT_FALSE(face.is_registered);
    EXPECT_FALSE(face.bytes.empty());
}

TEST_F(FontSystemTest, AddingFontsChangesTheVersion)
{
    auto before = text::font_system().version();
    auto inter = text::embedded_fonts().back();
    auto added = text::font_system().add_font(inter.bytes);
    ASSERT_TRUE(added.has_value());
    EXPECT_EQ(added->size(), 1u);
    EXPECT_EQ(text::font_system().version(), before + 1);
    // The copy is a face of its own; the family still answers with its first face.
    EXPECT_NE(text::font_system().match({ "Inter", 600 }).font, added->front());
}

TEST_F(FontSystemTest, RefusesBytesThatAreNoFont)
{
    auto before = text::font_system().version();
    auto result = text::font_system().add_font(std::string_view("this is not a font"));
    ASSERT_TRUE(result.has_error());
    EXPECT_EQ(text::message(result.error()), "the font data cannot be read");
    EXPECT_TRUE(text::font_system().add_font(std::string_view()).has_error());
    EXPECT_EQ(text::font_system().version(), before);
}

TEST_F(FontSystemTest, FontIdsServeOtherThreads)
{
    auto id = text::font_system().match({ "Literata" }).font;
    std::optional<text::FaceInfo> seen;
    std::thread([&] { seen = text::font_system().face(id); }).join();
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->family, "Literata");
}

}
