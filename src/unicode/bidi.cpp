#include "unicode/bidi.hpp"

#include "unicode/properties.hpp"

#include <algorithm>

namespace unicode {

bool may_hold_right_to_left(std::string_view line)
{
    // Hebrew, the first right-to-left script, starts at U+0590 (lead byte 0xD6); the
    // bidi controls lie above it too.
    return std::any_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) >= 0xD6; });
}

bool arrow_moves_forward(std::string_view text, std::size_t caret, bool rightward)
{
    caret = std::min(caret, text.size());
    std::size_t const begin = caret == 0 ? 0 : text.rfind('\n', caret - 1) + 1;
    std::string_view const line = text.substr(begin);
    bool const rtl = may_hold_right_to_left(line.substr(0, line.find('\n'))) && starts_right_to_left(line);
    return rightward != rtl;
}

}
