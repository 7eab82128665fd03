#pragma once

// Events written one per token, so a table of cases can show a whole stream on one line:
// "+Item[0,10)" a Start with its range, "-Item" an End, "text'done'[5,10)" a Text with its
// text, and the details a case is about in braces.

#include "commonmark/commonmark.hpp"

#include <string>
#include <string_view>

namespace test {

std::string dump_events(std::string_view markdown, commonmark::Options options);
// The events the parser has left.
std::string dump_events(commonmark::Parser&);

} // namespace test
