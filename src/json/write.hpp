#pragma once

#include <string>
#include <string_view>

namespace json {

// Appends `text` as a JSON string: quotes, backslashes and control characters
// escaped (the short forms where JSON has them, else \u00xx), everything else as is.
void write_string(std::string_view text, std::string& out);

}
