#pragma once

#include <string_view>

namespace command {

// The text without Unicode white space at either end, as command names, key
// texts and palette queries are read.
std::string_view trim(std::string_view text);

}
