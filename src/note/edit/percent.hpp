#pragma once

#include <string>
#include <string_view>

namespace note::edit {

// Percent escapes ("%" and two hexadecimal digits) decoded; a malformed escape
// stays as written. When the decoded bytes are not valid UTF-8 or hold a NUL,
// the text comes back unchanged, so no truncated or garbled name is ever formed.
std::string percent_decode(std::string_view text);

}
