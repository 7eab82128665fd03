#pragma once

// Block structure: reads the text line by line into the tree of a Document.

#include "commonmark/document.hpp"

namespace commonmark::blocks {

void parse(Document&);

} // namespace commonmark::blocks
