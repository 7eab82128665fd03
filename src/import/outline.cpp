/*
 * Builds a map from flat, depth-tagged items. A stack of the last node at each level turns depths
 * into parents, and each item's text is moved into its node. Both map builders refuse input
 * without main items, pick the main topic, then hang the rest under it; floating topics come last
 * because they may need that main topic.
 */
#include "import/outline.hpp"

#include <algorithm>

namespace import_ {

using mindmap::Map;
using mindmap::NodeId;
using map_style::Side;

void add_outline(Map& map, NodeId parent, std::span<OutlineItem> items, std::uint64_t base)
{
    std::vector<NodeId> stack { parent };
    std::size_t first_level = 0; // this call's count of items placed under a root
    for (auto& item : items) {
        std::uint64_t d = item.depth < base ? 0 : item.depth - base;
        // An item can go only one level below the one before it: depths 0 then 3 give d = min(3,
        // 1) = 1, a child of the first.
        d = std::min<std::uint64_t>(d, stack.size() - 1);
        stack.resize(std::size_t(d) + 1);
        NodeId p = stack.back();
        Side side = Side::Right;
        if (!map.node(p).parent) {
            ++first_level;
            if (item.side == 0 || item.side == 1)
                side = Side(item.side);
            else
                side = first_level % 2 == 1 ? Side::Right : Side::Left;
        }
        NodeId n = map.add_node(std::move(item.text), side);
        map.attach(n, p, std::nullopt, side);
        map.node(n).bold = item.bold;
        // With 64 levels d stops at 63: a node there is not pushed, so anything deeper becomes its
        // sibling.
        if (d < MAX_OUTLINE_LEVELS - 1)
            stack.push_back(n);
    }
}

namespace {

// The main topic with the branches of the attached items.
Map main_topic_with_branches(std::vector<OutlineItem>& items, std::string title)
{
    // Depths 0, 1, 1 make the first item the main topic; 0, 1, 0 use the title and hang both
    // top-level items below it. Items must not be empty.
    bool single_root = items.front().depth == 0
        && std::none_of(items.begin() + 1, items.end(), [](OutlineItem const& item) { return item.depth == 0; });
    if (single_root) {
        auto map = Map::from_main_topic(std::move(items.front().text));
        map.node(map.main_topic()).bold = items.front().bold;
        add_outline(map, map.main_topic(), std::span(items).subspan(1), 1);
        return map;
    }
    auto map = Map::from_main_topic(std::move(title));
    add_outline(map, map.main_topic(), items, 0);
    return map;
}

}

base::Result<Map, ImportError> map_from_outline(std::vector<OutlineItem> items, std::string title)
{
    if (items.empty())
        return base::Err { ImportError::no_topics() };
    return main_topic_with_branches(items, std::move(title));
}

base::Result<Map, ImportError> map_from_topics(SheetOutline sheet, std::string title)
{
    if (sheet.attached.empty())
        return base::Err { ImportError::no_topics() };
    auto map = main_topic_with_branches(sheet.attached, std::move(title));
    for (auto& floating : sheet.floating) {
        if (!floating.position) {
            add_outline(map, map.main_topic(), floating.items, 0);
            continue;
        }
        if (floating.items.empty())
            continue;
        NodeId root = map.add_node(std::move(floating.items.front().text), Side::Right);
        map.roots.push_back(mindmap::RootTopic { floating.position->x, floating.position->y, root });
        add_outline(map, root, std::span(floating.items).subspan(1), 1);
    }
    return map;
}

}
