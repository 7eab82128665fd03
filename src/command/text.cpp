/*
 * Trims in one forward pass over decoded code points, keeping the span from the first non-space to
 * the last.
 */
#include "command/text.hpp"

#include "unicode/properties.hpp"
#include "unicode/utf8.hpp"

namespace command {

std::string_view trim(std::string_view text)
{
    std::size_t begin = 0;
    std::size_t end = 0;
    bool seen = false;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t start = at;
        char32_t c = unicode::decode_utf8(text, at);
        if (unicode::is_white_space(c))
            continue;
        if (!seen)
            begin = start;
        seen = true;
        end = at;
    }
    // Empty or all-space text leaves both at 0, giving an empty view.
    return text.substr(begin, end - begin);
}

}
