#pragma once

#include <string_view>

namespace base {

// The two-character escape JSON and TOML strings both spell for a byte ("\n" for a
// line feed), or nothing when the byte has none.
constexpr std::string_view short_escape(char c)
{
    switch (c) {
    case '"':
        return "\\\"";
    case '\\':
        return "\\\\";
    case '\b':
        return "\\b";
    case '\t':
        return "\\t";
    case '\n':
        return "\\n";
    case '\f':
        return "\\f";
    case '\r':
        return "\\r";
    default:
        return {};
    }
}

}
