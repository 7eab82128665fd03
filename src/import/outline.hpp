#pragma once

// Every importer reduces its file to flat lists of outline items in document
// order; this turns them into a new map: the main topic, every other item under
// its parent by depth, the sides of the first-level branches, floating topics.

#include "base/result.hpp"
#include "import/error.hpp"
#include "mindmap/mindmap.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace import_ {

inline constexpr std::uint8_t ALTERNATE_SIDE = 2;

struct OutlineItem {
    std::string text;
    std::uint64_t depth { 0 }; // absolute; 0 for a top-level item
    bool bold { false };
    std::uint8_t side { ALTERNATE_SIDE }; // 0 left, 1 right, 2 by order under a root

    bool operator==(OutlineItem const&) const = default;
};

// A detached topic of a workbook sheet: the topic first at depth 0, then its
// descendants.
struct FloatingOutline {
    struct Position {
        float x { 0 };
        float y { 0 };
    };
    std::optional<Position> position;
    std::vector<OutlineItem> items;
};

struct SheetOutline {
    std::vector<OutlineItem> attached;
    std::vector<FloatingOutline> floating;
};

// An outline reaches at most this many levels below the node it is added under.
inline constexpr std::size_t MAX_OUTLINE_LEVELS = 64;

// Hangs the items below `parent`, depths taken relative to `base`; the texts are
// moved out of the items.
void add_outline(mindmap::Map& map, mindmap::NodeId parent, std::span<OutlineItem> items, std::uint64_t base);

// A single top-level first item becomes the main topic; otherwise the title does.
base::Result<mindmap::Map, ImportError> map_from_outline(std::vector<OutlineItem> items, std::string title);
base::Result<mindmap::Map, ImportError> map_from_topics(SheetOutline sheet, std::string title);

}
