/*
 * Maps each icon kind to its character in the icon font, and some kinds to a theme colour. The
 * kind's value indexes two tables fixed at compile time, one of code points and one of their UTF-8
 * bytes, while the tint is looked up in the current palette at each call.
 */
#include "icons.hpp"

#include "kit/widget/text.hpp"
#include "theme/theme.hpp"

#include <array>

namespace ui::icons {

namespace {

// Indexed by the value of `Icon`, so the entries must stand in the enum's order.
constexpr std::array<char32_t, COUNT> CODE_POINTS = {
#include "icons.inc"
};

// Private-use code points take three bytes.
constexpr std::array<char, 3> utf8(char32_t c)
{
    // U+E123 becomes EE 84 A3: the top four bits, then two groups of six. The form holds from
    // U+0800 to U+FFFF.
    return { static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
        static_cast<char>(0x80 | (c & 0x3F)) };
}

constexpr auto make_glyphs()
{
    std::array<std::array<char, 3>, COUNT> out {};
    for (std::size_t i = 0; i < COUNT; ++i)
        out[i] = utf8(CODE_POINTS[i]);
    return out;
}

constexpr auto GLYPHS = make_glyphs();

static_assert(static_cast<std::size_t>(Icon::Restore) + 1 == COUNT, "one code point per kind");
// A list that is too short leaves zeros at the end of the array, which this catches.
static_assert(CODE_POINTS.back() != 0, "icons.inc lists every kind");

}

char32_t code_point(Icon icon)
{
    return CODE_POINTS[static_cast<std::size_t>(icon)];
}

std::string_view glyph(Icon icon)
{
    auto const& bytes = GLYPHS[static_cast<std::size_t>(icon)];
    // The view points into the static table, so it stays valid, but no zero byte ends it.
    return { bytes.data(), bytes.size() };
}

std::optional<base::Color> tint(Icon icon)
{
    using theme::ColorRole;
    auto const role = [&]() -> std::optional<ColorRole> {
        switch (icon) {
        case Icon::MindMap:
            return ColorRole::Accent;
        case Icon::Note:
            return ColorRole::B2;
        case Icon::Recent:
        case Icon::Favorite:
        case Icon::Unfavorite:
            return ColorRole::B5;
        case Icon::Todos:
            return ColorRole::B3;
        case Icon::Board:
            return ColorRole::B4;
        default:
            return std::nullopt;
        }
    }();
    if (!role)
        return std::nullopt;
    return theme::current_palette()[*role];
}

kit::Element view(Icon icon, float size)
{
    return kit::widget::text(std::string(glyph(icon))).font(FONT).size(size).shaping(text::Shaping::Basic).color_maybe(tint(icon));
}

}
