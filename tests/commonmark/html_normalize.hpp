#pragma once

// Puts HTML in a form where two renderings that a browser shows alike compare equal: white
// space around block tags dropped, other runs of white space outside <pre> made one space,
// tag names in lower case and "<br />" written as "<br>".

#include <string>
#include <string_view>

namespace test {

std::string normalize_html(std::string_view html);

} // namespace test
