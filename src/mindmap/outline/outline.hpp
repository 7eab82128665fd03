#pragma once

// A map as a Markdown outline: each root topic a level-1 heading, every other
// node a "-" bullet at its depth below its root, written by the note model's
// Markdown writer so it follows the same rules as notes.

#include "mindmap/mindmap.hpp"

#include <string>

namespace mindmap::outline {

// The whole map, roots in order, ended with one line feed.
std::string to_outline_markdown(Map const&);

}
