/*
 * Writes a map as JSON text in one walk over its nodes. Connections are first grouped by start
 * node, so that each node's line can list its own without searching the whole map. Values equal to
 * their defaults are mostly left out, which ties the conditions here to what the reader fills in.
 */
#include "mindmap/writer.hpp"

#include "json/write.hpp"
#include "mindmap/file.hpp"

#include <fmt/format.h>

#include <cmath>
#include <limits>
#include <vector>

namespace mindmap::writer {

namespace {

// The longest 64-bit value, -9223372036854775808, takes 20 characters, so the buffer holds any of
// them. No terminator is written; the end pointer bounds the append.
void write_number(std::int64_t value, std::string& out)
{
    char buffer[24];
    auto end = fmt::format_to(buffer, "{}", value);
    out.append(buffer, end);
}

}

std::int32_t saturate_position(float value)
{
    // A plain cast of NaN or of a value beyond the range is undefined.
    double rounded = std::round(double(value));
    // NaN fails both range comparisons below and would reach the cast, so it's handled first.
    if (std::isnan(rounded))
        return 0;
    if (rounded >= double(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (rounded <= double(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return std::int32_t(rounded);
}

std::string serialize_map(Map const& map)
{
    std::string out;
    out.reserve(64 * map.slot_count() + 32);
    out += "{\"version\":1,";
    if (map.shape != NodeShape::Underline) {
        out += "\"shape\":";
        json::write_string(word(map.shape), out);
        out += ',';
    }
    if (map.lines != LineStyle::Curved) {
        out += "\"lines\":";
        json::write_string(word(map.lines), out);
        out += ',';
    }
    out += "\"nodes\":[";

    // The connections grouped by start node: those of node n are
    // outgoing[first[n] .. first[n + 1]], in the map's order.
    std::vector<std::uint32_t> first(map.slot_count() + 1, 0);
    // Counts go one place after their node, so that the running sum turns them into start offsets.
    // With three slots, two connections from node 0 and one from node 2, {0, 2, 0, 1} becomes {0,
    // 2, 2, 3}: node 1 has the empty range 2 to 2.
    for (auto const& connection : map.connections) {
        map.node(connection.from); // a connection from a removed node is a bug
        ++first[connection.from + 1];
    }
    for (std::size_t i = 1; i < first.size(); ++i)
        first[i] += first[i - 1];
    std::vector<Connection const*> outgoing(map.connections.size());
    {
        // The fill advances a copy of the offsets, because the walk still needs the original ones
        // as range bounds.
        auto next = first;
        for (auto const& connection : map.connections)
            outgoing[next[connection.from]++] = &connection;
    }

    bool first_node = true;
    map.walk([&](NodeId id, std::size_t position) {
        auto const& node = map.node(id);
        out += first_node ? "\n" : ",\n";
        out += "{\"id\":";
        key_to_text(node.key, out);
        bool first_level = false;
        if (node.parent) {
            out += ",\"parent\":";
            key_to_text(map.node(*node.parent).key, out);
            // First level means that the parent is a root; only these nodes write a side and a
            // colour.
            first_level = !map.node(*node.parent).parent;
        }
        out += ",\"text\":";
        json::write_string(node.text, out);
        if (first_level) {
            out += ",\"side\":";
            json::write_string(word(node.side), out);
            // No "color" reads as the position's colour, so a node without one says so.
            if (!node.color) {
                out += ",\"color\":";
                write_number(std::int64_t(file::NO_COLOR_FROM), out);
            } else if (*node.color != position) {
                // A node at position 2 with colour 2 writes nothing, while colour 5 there is
                // written out.
                out += ",\"color\":";
                write_number(*node.color, out);
            }
        }
        if (node.bold)
            out += ",\"bold\":true";
        // The first root is written without coordinates. For a node without a parent, the walk's
        // position is its index among the roots.
        if (!node.parent && !first_node) {
            auto const& root = map.roots[position];
            out += ",\"x\":";
            write_number(saturate_position(root.x), out);
            out += ",\"y\":";
            write_number(saturate_position(root.y), out);
        }
        if (node.note) {
            out += ",\"note\":";
            json::write_string(*node.note, out);
        }
        if (first[id] != first[id + 1]) {
            out += ",\"connections\":[";
            for (auto i = first[id]; i < first[id + 1]; ++i) {
                auto const& connection = *outgoing[i];
                out += i == first[id] ? "{\"to\":" : ",{\"to\":";
                key_to_text(map.node(connection.to).key, out);
                if (connection.heads != Heads::One) {
                    out += ",\"heads\":";
                    json::write_string(word(connection.heads), out);
                }
                out += '}';
            }
            out += ']';
        }
        out += '}';
        first_node = false;
        return Walk::Into;
    });
    out += "\n]}\n";
    return out;
}

}
