#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace app {

// Percent escapes replaced by their bytes ("%20" a space; a "%" without two hex
// digits after it stays). None when the bytes are not UTF-8 or hold a NUL, so no
// truncated or garbled path is ever named.
std::optional<std::string> percent_decode(std::string_view text);

// The path a start argument names: a file:// link (with or without "localhost")
// decoded, anything else as it is.
std::string start_argument_path(std::string const& argument);

}
