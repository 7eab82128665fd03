/*
 * Collects matching nodes in one walk and notes where the focused node falls among them.
 */
#include "mindmap/layout/find.hpp"

namespace mindmap::layout {

MapFindResult find_in_map(Map const& map, find::FindQuery const* query, std::optional<NodeId> focused, bool after, std::vector<NodeId>& matches)
{
    matches.clear();
    MapFindResult result;
    if (!query)
        return result;
    map.walk([&](NodeId id, std::size_t) {
        bool matched = !find::find_in_block(*query, map.node(id).text).empty();
        if (focused == id) {
            result.reached_focus = true;
            // Counted before the push below: with two earlier matches, a matching focus gives 2,
            // or 3 with `after`.
            result.start = matches.size() + (after && matched ? 1 : 0);
        }
        if (matched)
            matches.push_back(id);
        return Walk::Into;
    });
    return result;
}

}
