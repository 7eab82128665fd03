/*
 * Checks the icon tables against each other and against the embedded font: glyph strings against
 * code points, tints against theme palettes, command icons against their expected tints, and the
 * font's character map against the set of code points in use. Most checks walk the icon values
 * from 0 up to COUNT, so a new icon is covered without touching the loops. Fixed tables then pin
 * chosen values, because two functions that agree with each other could still both be wrong.
 */
#include "ui/icons.hpp"

#include "command/command.hpp"

#include "../support/paint.hpp"
#include "text/font_system.hpp"
#include "theme/theme.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>

namespace {

using theme::ColorRole;

Icon kind(std::size_t i)
{
    return static_cast<Icon>(i);
}

// Decodes a three-byte UTF-8 sequence.
char32_t decode(std::string_view s)
{
    // A string that is not one well-formed three-byte sequence gives 0, which then fails the
    // comparison with the icon's code point.
    if (s.size() != 3)
        return 0;
    auto const b = [&](std::size_t i) { return char32_t(static_cast<unsigned char>(s[i])); };
    if ((b(0) & 0xF0) != 0xE0 || (b(1) & 0xC0) != 0x80 || (b(2) & 0xC0) != 0x80)
        return 0;
    // The lead byte carries 4 bits and the others 6 each: EE 84 A5 gives 0xE000 + 0x100 + 0x25 =
    // 0xE125.
    return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
}

TEST(Icons, GlyphIsTheCodePointInUtf8)
{
    for (std::size_t i = 0; i < ui::icons::COUNT; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(decode(ui::icons::glyph(kind(i))), ui::icons::code_point(kind(i)));
    }
    struct Case {
        Icon icon;
        char32_t code_point;
    };
    for (auto [icon, code_point] : { Case { Icon::MindMap, 0xE125 }, { Icon::Note, 0xE0CC }, { Icon::Checklist, 0xE1D0 },
             { Icon::Todos, 0xE1D0 }, { Icon::Board, 0xE170 }, { Icon::Close, 0xE1B2 }, { Icon::Export, 0xE155 },
             { Icon::SelectAll, 0xE6EA }, { Icon::ArrowDown, 0xE042 }, { Icon::ArrowheadOne, 0xE490 },
             { Icon::ArrowheadsBoth, 0xE1C6 }, { Icon::ArrowheadsNone, 0xE11C }, { Icon::Bug, 0xE20C } })
        EXPECT_EQ(ui::icons::code_point(icon), code_point) << int(icon);
    EXPECT_EQ(ui::icons::glyph(Icon::MindMap), "\xEE\x84\xA5");
}

TEST(Icons, TintsOnlyTheFileKindsAndSidebarSections)
{
    // An icon missing from this map must have no tint, so giving an icon a tint needs an entry
    // here too.
    std::map<Icon, ColorRole> const tinted { { Icon::MindMap, ColorRole::Accent }, { Icon::Note, ColorRole::B2 },
        { Icon::Recent, ColorRole::B5 }, { Icon::Favorite, ColorRole::B5 }, { Icon::Unfavorite, ColorRole::B5 },
        { Icon::Todos, ColorRole::B3 }, { Icon::Board, ColorRole::B4 } };
    for (theme::ThemeId id = 0; id < theme::COUNT; ++id) {
        // The tint is looked up under the current theme, so the scope must match the palette it is
        // compared with.
        test::ThemeScope scope(id);
        for (std::size_t i = 0; i < ui::icons::COUNT; ++i) {
            SCOPED_TRACE(testing::Message() << "theme " << int(id) << " kind " << i);
            auto const it = tinted.find(kind(i));
            if (it == tinted.end())
                EXPECT_EQ(ui::icons::tint(kind(i)), std::nullopt);
            else
                EXPECT_EQ(ui::icons::tint(kind(i)), theme::palette(id)[it->second]);
        }
    }
}

// A command wears its own icon's tint: "checklist" shares its glyph with the Todos
// icon but not its colour.
TEST(Icons, CommandsWearTheTintOfTheirOwnKind)
{
    using command::Command;
    using command::Kind;
    struct Case {
        Kind command;
        std::optional<ColorRole> tint;
    };
    Case const cases[] = {
        { Kind::Checklist, std::nullopt },
        { Kind::ShowTodos, ColorRole::B3 },
        { Kind::New, ColorRole::Accent },
        { Kind::NewNote, ColorRole::B2 },
        { Kind::NewBoard, ColorRole::B4 },
        { Kind::ClearRecent, ColorRole::B5 },
        { Kind::ToggleFavorite, ColorRole::B5 },
        { Kind::Copy, std::nullopt },
    };
    for (auto const& c : cases) {
        auto const command = Command::of(c.command);
        SCOPED_TRACE(command.name());
        auto const icon = command.icon();
        // Stops here if the command has no icon, since the icon is dereferenced below.
        ASSERT_TRUE(icon);
        // Stays empty for an untinted command, so the one comparison below covers both cases.
        std::optional<base::Color> expected;
        if (c.tint)
            expected = theme::current_palette()[*c.tint];
        EXPECT_EQ(ui::icons::tint(*icon), expected);
    }
    // Both icons map to 0xE1D0, yet the table above expects different tints, so a tint cannot be
    // looked up by code point.
    EXPECT_EQ(ui::icons::code_point(*Command::of(Kind::Checklist).icon()), ui::icons::code_point(*Command::of(Kind::ShowTodos).icon()));
}

// The embedded icon font carries the glyph of every kind and nothing else.
TEST(IconFont, HoldsExactlyTheGlyphsOfTheKinds)
{
    auto const fonts = text::embedded_fonts();
    ASSERT_FALSE(fonts.empty());
    // The icon font has to come first in the embedded list, as everything below reads the front
    // entry.
    ASSERT_EQ(fonts.front().name, "lucide");
    auto const bytes = fonts.front().bytes;

    FT_Library library;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face face;
    // FreeType reads from this memory without copying it, so the bytes must stay valid until the
    // face is closed.
    ASSERT_EQ(FT_New_Memory_Face(library, reinterpret_cast<FT_Byte const*>(bytes.data()), FT_Long(bytes.size()), 0, &face), 0);
    EXPECT_STREQ(face->family_name, "lucide");
    EXPECT_EQ(face->units_per_EM, 1000);

    std::set<char32_t> wanted;
    for (std::size_t i = 0; i < ui::icons::COUNT; ++i)
        wanted.insert(ui::icons::code_point(kind(i)));
    // The set comparison below would catch a missing glyph too, but this loop names its code point
    // in hex.
    for (char32_t c : wanted)
        EXPECT_NE(FT_Get_Char_Index(face, c), 0u) << std::hex << std::uint32_t(c);

    std::set<char32_t> mapped;
    FT_UInt index;
    // FreeType reports the end of the character map by setting the glyph index to 0, so the index
    // ends the loop, not the character.
    for (FT_ULong c = FT_Get_First_Char(face, &index); index != 0; c = FT_Get_Next_Char(face, c, &index))
        mapped.insert(char32_t(c));
    EXPECT_EQ(mapped, wanted);
    // The missing-glyph glyph and one per distinct icon.
    EXPECT_EQ(face->num_glyphs, FT_Long(wanted.size() + 1));
    // The face goes first, because closing the library also destroys the faces still open in it.
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

}
