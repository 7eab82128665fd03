/*
 * Recognises a callout tag at the start of a quote's text, rejecting on cheap checks of shape and
 * length before looking the name up.
 */
#include "note/alert.hpp"

#include "base/ascii.hpp"
#include "unicode/chars.hpp"

namespace note::alert {

namespace {

constexpr base::Word<AlertKind> NAMES[] {
    { "note", AlertKind::Note },
    { "tip", AlertKind::Tip },
    { "important", AlertKind::Important },
    { "warning", AlertKind::Warning },
    { "caution", AlertKind::Caution },
};

// The lengths of "tip" and "important"; a shorter or longer name in the table needs these bounds
// changed.
constexpr std::size_t MIN_NAME = 3;
constexpr std::size_t MAX_NAME = 9;

}

std::optional<Alert> detect(std::string_view text)
{
    if (!text.starts_with("[!"))
        return std::nullopt;
    std::size_t const close = text.find(']', 2);
    if (close == std::string_view::npos)
        return std::nullopt;
    std::size_t const lf = text.find('\n', close);
    // For "[!TIP] \nx", close is 5 and lf is 7, leaving one blank character. Without a line break,
    // the rest of the text is checked.
    std::string_view const rest = text.substr(close + 1, lf == std::string_view::npos ? lf : lf - close - 1);
    if (!unicode::chars::is_blank(rest))
        return std::nullopt;
    std::string_view const name = text.substr(2, close - 2);
    if (name.size() < MIN_NAME || name.size() > MAX_NAME)
        return std::nullopt;
    if (auto const kind = base::word_value(NAMES, name))
        return Alert { *kind, 2, close };
    return std::nullopt;
}

}
