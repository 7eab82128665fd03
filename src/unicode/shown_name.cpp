/*
 * Cuts a name into views of the caller's bytes, so the name must outlive its pieces, and joins
 * what each piece shows into the displayed text.
 */
#include "unicode/shown_name.hpp"

#include "unicode/properties.hpp"
#include "unicode/utf8.hpp"

namespace unicode {

namespace {

constexpr std::string_view MARK = "\xEF\xBF\xBD";

}

std::string_view NamePiece::shown() const
{
    return marked ? MARK : bytes;
}

std::vector<NamePiece> name_pieces(std::string_view name)
{
    std::vector<NamePiece> pieces;
    pieces.reserve(name.size());
    for (std::size_t offset = 0; offset < name.size();) {
        std::size_t const start = offset;
        char32_t const c = decode_utf8(name, offset);
        auto const bytes = name.substr(start, offset - start);
        // U+FFFD alone proves nothing: a name may really hold EF BF BD, which stays unmarked,
        // while a lone FF decodes alike and is marked.
        bool const undecodable = c == REPLACEMENT_CHARACTER && bytes != MARK;
        pieces.push_back({ bytes, undecodable || is_bidi_control(c) || is_control(c) });
    }
    return pieces;
}

std::string shown_name(std::string_view name)
{
    std::string shown;
    shown.reserve(name.size());
    for (auto const& piece : name_pieces(name))
        shown += piece.shown();
    return shown;
}

}
