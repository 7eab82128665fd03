#pragma once

// The readers of the import formats, each from the file's bytes (or a note's
// text) to a map or an outline.

#include "base/result.hpp"
#include "import/error.hpp"
#include "import/outline.hpp"
#include "mindmap/mindmap.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace import_ {

using MapResult = base::Result<mindmap::Map, ImportError>;

// The file's content to a map by its format; the title names a main topic the
// file does not.
MapResult read_outline(ImportFormat format, std::string_view content, std::string title);
// A note's outline to a map.
MapResult markdown_to_map(std::string_view text, std::string title);

// Nested outline elements; the head's title names a map of several top-level outlines.
MapResult read_opml(std::string_view content, std::string title);
// Nested node elements with their text, rich text, side and bold flag.
MapResult read_freemind(std::string_view content, std::string title);
// A zip archive with content.json or content.xml: the first sheet that is not blank,
// with its floating topics.
MapResult read_xmind(std::string_view content, std::string title);
// Headings and list items as topics, nested by level.
std::vector<OutlineItem> parse_markdown_outline(std::string_view text);

}
