/*
 * Walks the tree from the roots, collecting a new link for each note that `tags::relink` rewrites,
 * then stores the collected links; nodes outside the tree are not reached, and an empty collection
 * gives false.
 */
#include "mindmap/mindmap.hpp"
#include "tags/note_link.hpp"

#include <string>
#include <utility>
#include <vector>

namespace mindmap {

bool Map::rename_note_links(std::string_view old_name, std::string_view new_name)
{
    // Collected first and applied after the walk, which sees the map unchanged.
    std::vector<std::pair<NodeId, std::string>> renamed;
    walk([&](NodeId id, std::size_t) {
        if (auto const& note = node(id).note) {
            if (auto link = tags::relink(*note, old_name, new_name))
                renamed.emplace_back(id, std::move(*link));
        }
        return Walk::Into;
    });
    for (auto& [id, link] : renamed)
        node(id).note = std::move(link);
    return !renamed.empty();
}

}
