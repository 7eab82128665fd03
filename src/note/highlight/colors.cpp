/*
 * Turns a token kind into a theme colour role by table lookup.
 */
#include "note/highlight/colors.hpp"

#include <array>

namespace note::highlight {

theme::ColorRole token_role(TokenKind kind)
{
    using theme::ColorRole;
    // Entries follow the numeric order of TokenKind, so Meta, which is 9, yields Macro.
    static constexpr std::array<ColorRole, 10> ROLES { ColorRole::Keyword, ColorRole::Type, ColorRole::Function, ColorRole::String,
        ColorRole::Number, ColorRole::Constant, ColorRole::Comment, ColorRole::Property, ColorRole::Punctuation, ColorRole::Macro };
    auto const index = static_cast<std::size_t>(kind);
    // A value past the table, such as 10, falls back to Text.
    return index < ROLES.size() ? ROLES[index] : ColorRole::Text;
}

}
