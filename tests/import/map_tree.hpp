#pragma once

// A map as text for comparing whole trees: one line per node, two spaces a
// level, first-level nodes marked "<" or ">" by side, bold ones "*"; floating
// topics as "~ text @x,y".

#include "mindmap/mindmap.hpp"

#include <fmt/format.h>

#include <string>
#include <vector>

namespace test {

inline std::string map_tree(mindmap::Map const& map)
{
    std::string out;
    for (std::size_t r = 0; r < map.roots.size(); ++r) {
        struct Entry {
            mindmap::NodeId id;
            std::size_t depth;
        };
        std::vector<Entry> stack { { map.roots[r].node, 0 } };
        while (!stack.empty()) {
            auto [id, depth] = stack.back();
            stack.pop_back();
            auto const& node = map.node(id);
            out += std::string(2 * depth, ' ');
            if (r > 0 && depth == 0)
                out += "~ ";
            out += node.text;
            if (depth == 1)
                out += node.side == map_style::Side::Left ? " <" : " >";
            if (node.bold)
                out += " *";
            if (r > 0 && depth == 0)
                out += fmt::format(" @{},{}", map.roots[r].x, map.roots[r].y);
            out += '\n';
            for (auto it = node.children.rbegin(); it != node.children.rend(); ++it)
                stack.push_back({ *it, depth + 1 });
        }
    }
    return out;
}

}
