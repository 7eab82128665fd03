#pragma once

// The mind map in memory: an arena of node slots addressed by `NodeId`, the
// root topics (the main topic first, then floating topics), the connections,
// and the map's node shape and line style. Slots are never reused, so an id held
// by the editor, the layout or an undo snapshot never silently names another
// node. Every tree walk keeps an explicit stack; none recurses.

#include "map_style/style.hpp"
#include "mindmap/key.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace mindmap {

// The map's own code speaks the words of map_style/ by their short names.
using map_style::Heads;
using map_style::LineStyle;
using map_style::NodeShape;
using map_style::Side;

using NodeId = std::uint32_t;

// The shape and line style that new maps start with. Underline and Curved until
// the application sets them from the settings.
NodeShape default_node_shape();
LineStyle default_line_style();
void set_default_node_shape(NodeShape shape);
void set_default_line_style(LineStyle lines);

struct Node {
    std::string text;
    std::vector<NodeId> children; // in display order
    std::optional<NodeId> parent; // none for a root
    NodeKey key; // change it only through `Map::set_key`
    std::optional<std::string> note; // the note link as stored in the file
    std::optional<std::uint16_t> color; // branch colour; first-level nodes only
    Side side { Side::Right }; // read for first-level nodes only
    bool bold { false };

    bool operator==(Node const&) const = default;
};

// The main topic's entry is always at (0, 0); a floating topic's carries its
// position in map coordinates.
struct RootTopic {
    float x { 0 };
    float y { 0 };
    NodeId node { 0 };
    bool operator==(RootTopic const&) const = default;
};

struct Connection {
    NodeId from { 0 };
    NodeId to { 0 };
    Heads heads { Heads::One };
    bool operator==(Connection const&) const = default;
};

// Where `Map::move_node` puts a node.
struct Placement {
    struct Under {
        NodeId parent;
        std::optional<std::size_t> index; // none: at the end
        std::optional<Side> side; // none: `Map::side_for_new_child` of the parent
    };
    struct Free {
        float x;
        float y;
    };

    Placement(Under under)
        : to(under)
    {
    }
    Placement(Free free)
        : to(free)
    {
    }

    std::variant<Under, Free> to;
};

// A node taken out of its parent's children, and where it was.
struct Detached {
    NodeId parent;
    std::size_t index;
    bool operator==(Detached const&) const = default;
};

// What an edit changed of a map: the slots it touched with the values they held
// before, the arena's length before, and the roots and connections before when
// they changed. `Map::swap_changes` puts these values back and keeps the ones
// it replaced, so one record serves undo and then redo. An undo step holds only
// this, never a whole copy of the map.
struct MapChanges {
    std::vector<std::pair<NodeId, std::optional<Node>>> nodes; // ("slots" is a macro of Qt's)
    std::size_t slot_count { 0 };
    std::optional<std::vector<RootTopic>> roots;
    std::optional<std::vector<Connection>> connections;
    LineStyle lines { LineStyle::Curved };
    NodeShape shape { NodeShape::Underline };
};

// What `Map::walk` does after visiting a node.
enum class Walk : std::uint8_t {
    Into, // go on with the node's children
    Over, // skip its subtree
    Stop,
};

class Map {
public:
    // A map whose only node is the main topic: side Right, no colour, not bold,
    // no note, a fresh key, at (0, 0); shape and line style are the defaults.
    static Map from_main_topic(std::string text);

    NodeId main_topic() const;

    std::size_t slot_count() const { return m_nodes.size(); }
    // Room for that many slots, so a reader adding them all grows nothing.
    void reserve(std::size_t slots);
    bool is_live(NodeId id) const { return id < m_nodes.size() && m_nodes[id].has_value(); }
    // A live node; anything else is a programming error ("node must exist").
    // The writable one counts as a change of the slot (see `stamp`): write
    // through it at once, never after a layout that followed the call.
    Node const& node(NodeId id) const;
    Node& node(NodeId id);
    // A number the slot takes whenever it is made or may have changed, from one
    // process-wide counter: equal stamps mean equal slots, also across copies of
    // a map. A layout checks it instead of comparing each node's text.
    std::uint64_t stamp(NodeId id) const { return m_stamps[id]; }
    // Hints that the slot will be read soon, so that a walk over a large map can
    // ask for the slots it reads next before it needs them. Nothing for an id past the arena.
    void prefetch(NodeId id) const
    {
        if (id >= m_nodes.size())
            return;
        // A slot can straddle three cache lines.
        auto const* slot = reinterpret_cast<char const*>(&m_nodes[id]);
        __builtin_prefetch(slot);
        __builtin_prefetch(slot + 64);
        __builtin_prefetch(slot + sizeof(m_nodes[id]) - 1);
        __builtin_prefetch(&m_stamps[id]);
    }

    // A new live slot outside the tree with a fresh key that no live node holds;
    // the caller attaches it or gives it a root entry.
    NodeId add_node(std::string text, Side side);
    // The same with the given key, for a reader that has every key already; none,
    // with nothing changed, when a live node holds it.
    std::optional<NodeId> add_node_with_key(std::string text, Side side, NodeKey key);
    // Gives the node another key; false, with nothing changed, when another live
    // node holds it.
    bool set_key(NodeId id, NodeKey key);
    // The live slot holding the key, in the tree or not.
    std::optional<NodeId> holder_of(NodeKey key) const;

    // Hangs the node below the parent at the index (none or past the end: at the
    // end), choosing its side and branch colour.
    void attach(NodeId node, NodeId parent, std::optional<std::size_t> index, Side side);
    // The side with fewer children of the node, ties to the right.
    Side side_for_new_child(NodeId node) const;
    // Hangs the nodes below the parent after its children, in order, each with the
    // side and colour that `attach` on `side_for_new_child` would give it one after
    // another, in one pass over the siblings: a paste of many lines stays linear.
    void attach_at_end(NodeId parent, std::span<NodeId const> nodes);
    std::optional<std::size_t> child_position(NodeId node) const;
    std::optional<NodeId> parent_of(NodeId node) const;
    std::string const& text_of(NodeId node) const;
    // None for a root, the node itself for a first-level node, else its
    // first-level ancestor.
    std::optional<NodeId> branch_of(NodeId node) const;
    // Takes the node out of the tree; it stays live. Gives the former parent and
    // index, or nothing for a root, whose entries leave the roots.
    std::optional<Detached> detach(NodeId node);

    // Removes the node with its subtree and every connection touching them; gives
    // the node to focus next, or nothing when nothing was removed (the main
    // topic, an id past the arena, a removed node).
    std::optional<NodeId> remove_node(NodeId node);
    // Moves the node with its subtree; false, with nothing changed, for the main
    // topic, a removed node, or a parent that is gone, the node itself or inside
    // its subtree.
    bool move_node(NodeId node, Placement placement);

    // The first node in depth-first order holding the key.
    std::optional<NodeId> find_by_key(NodeKey key) const;
    // The members of the set that have no ancestor in it, in depth-first order.
    std::vector<NodeId> nodes_in_order(std::set<NodeId> const& ids) const;

    // Depth first in pre-order: the roots in order, each node before its
    // children. `visit(id, position)` gets the node's index among its parent's
    // children (a root's index in roots) and says how to go on.
    template<typename Visit>
    void walk(Visit&& visit) const;

    // Renames every node's note link that names `old_name` (tags/note_link.hpp);
    // gives whether any changed.
    bool rename_note_links(std::string_view old_name, std::string_view new_name);

    // From now on, every slot the map changes keeps its value from before, until
    // `stop_recording` hands them over. A second start while recording does
    // nothing. A copy of the map does not record.
    void start_recording();
    bool recording() const { return m_recording.active != nullptr; }
    // What changed since `start_recording`: slots, roots and connections that
    // are back to their old values are left out. Empty changes when not recording.
    MapChanges stop_recording();
    // Gives the map the values held in the changes, which take the map's values
    // in their place.
    void swap_changes(MapChanges& changes);
    // Takes the other map's nodes, roots, connections and styles in place of its
    // own, slot by slot, so that a recording keeps only what differs.
    void take_contents(Map other);

    std::vector<RootTopic> roots; // never empty; roots[0] is the main topic
    std::vector<Connection> connections; // in the order they were made
    LineStyle lines { LineStyle::Curved };
    NodeShape shape { NodeShape::Underline };

private:
    struct Recording;
    // Owns the recording. A moved map keeps recording (an editor moved while a
    // rename runs still records it); a copy starts without one.
    struct RecordingLink {
        RecordingLink() = default;
        RecordingLink(RecordingLink const&) { }
        RecordingLink(RecordingLink&& other) noexcept
            : active(std::exchange(other.active, nullptr))
        {
        }
        RecordingLink& operator=(RecordingLink const&);
        RecordingLink& operator=(RecordingLink&& other) noexcept;
        ~RecordingLink();
        void reset();
        Recording* active { nullptr };
    };

    Map() = default;
    // The slot for writing; while recording, its old value is kept first.
    std::optional<Node>& slot_for_change(NodeId id);

    std::vector<std::optional<Node>> m_nodes; // empty entries are removed nodes
    std::vector<std::uint64_t> m_stamps; // by slot, beside `m_nodes`
    std::unordered_map<NodeKey, NodeId> m_keys; // of the live slots
    RecordingLink m_recording;
};

template<typename Visit>
void Map::walk(Visit&& visit) const
{
    struct Entry {
        NodeId id;
        std::size_t position;
    };
    std::vector<Entry> stack;
    for (std::size_t i = roots.size(); i-- > 0;)
        stack.push_back({ roots[i].node, i });
    while (!stack.empty()) {
        auto entry = stack.back();
        stack.pop_back();
        Walk next = visit(entry.id, entry.position);
        if (next == Walk::Stop)
            return;
        if (next == Walk::Over)
            continue;
        auto const& children = node(entry.id).children;
        for (std::size_t i = children.size(); i-- > 0;)
            stack.push_back({ children[i], i });
    }
}

}
