/*
 * Keeps the map's nodes in an arena of optional slots indexed by id, with a stamp for each slot
 * and an index from key to id. Edits of existing nodes go through `slot_for_change`, which renews
 * the stamp and, while recording, saves the old value. `stop_recording` turns the saved values
 * into a `MapChanges`, and `swap_changes` exchanges that with the map, so one object can undo a
 * change and then redo it. Tree edits use `detach` and `attach` to keep parent links and child
 * lists in step. Removing a node empties its slot, so the other ids stay valid.
 */
#include "mindmap/mindmap.hpp"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <unordered_set>

namespace mindmap {

namespace {

// The defaults are read when `from_main_topic` makes a map, so setting them later leaves existing
// maps as they are. Relaxed access is enough, since no other data is published through them.
std::atomic<NodeShape> g_default_shape { NodeShape::Underline };
std::atomic<LineStyle> g_default_lines { LineStyle::Curved };

// Stamps are handed to each thread in blocks, so that a reader making many
// slots does not meet the other threads on one counter for each.
std::atomic<std::uint64_t> g_stamps { 1 };

// Stamps are unique across threads but not ordered between them: the first thread to ask gets 1 to
// 65,536, the next 65,537 to 131,072. The counter starts at 1, so 0 is left to mean an unknown
// stamp.
std::uint64_t next_stamp()
{
    constexpr std::uint64_t BLOCK = 1 << 16;
    thread_local std::uint64_t next = 0, end = 0;
    // Both start at 0, so a thread's first call fetches a block.
    if (next == end) {
        next = g_stamps.fetch_add(BLOCK, std::memory_order_relaxed);
        end = next + BLOCK;
    }
    return next++;
}

// Broken preconditions are bugs of the caller, never of the input.
[[noreturn]] void fatal(char const* message)
{
    std::fprintf(stderr, "mindmap: %s\n", message);
    std::abort();
}

}

NodeShape default_node_shape() { return g_default_shape.load(std::memory_order_relaxed); }
LineStyle default_line_style() { return g_default_lines.load(std::memory_order_relaxed); }
void set_default_node_shape(NodeShape shape) { g_default_shape.store(shape, std::memory_order_relaxed); }
void set_default_line_style(LineStyle lines) { g_default_lines.store(lines, std::memory_order_relaxed); }

Map Map::from_main_topic(std::string text)
{
    Map map;
    map.lines = default_line_style();
    map.shape = default_node_shape();
    NodeId main = map.add_node(std::move(text), Side::Right);
    map.roots.push_back(RootTopic { 0, 0, main });
    return map;
}

NodeId Map::main_topic() const
{
    if (roots.empty())
        fatal("a map must have a main topic");
    // `move_node` and `remove_node` refuse this node, so it stays in front while other roots are
    // erased or added behind it.
    return roots.front().node;
}

void Map::reserve(std::size_t slots)
{
    m_nodes.reserve(slots);
    m_stamps.reserve(slots);
    m_keys.reserve(slots);
}

Node const& Map::node(NodeId id) const
{
    if (!is_live(id))
        fatal("node must exist");
    return *m_nodes[id];
}

Node& Map::node(NodeId id)
{
    if (!is_live(id))
        fatal("node must exist");
    // Asking for a node that may be changed counts as a change: its stamp is renewed and its old
    // value recorded even if the caller then only reads. The reference lasts until the arena
    // changes its length.
    return *slot_for_change(id);
}

// The state at the start of a recording. Roots, connections and styles are copied whole, but nodes
// one by one as they are first changed, so starting does not copy the arena.
struct Map::Recording {
    std::vector<std::pair<NodeId, std::optional<Node>>> nodes;
    std::unordered_set<NodeId> kept; // the nodes whose old value is in `nodes`
    std::size_t slot_count { 0 };
    std::vector<RootTopic> roots;
    std::vector<Connection> connections;
    LineStyle lines { LineStyle::Curved };
    NodeShape shape { NodeShape::Underline };
};

Map::RecordingLink::~RecordingLink() { reset(); }

// The link owns its recording. Deleting null does nothing, so this may be called when none is
// running.
void Map::RecordingLink::reset()
{
    delete active;
    active = nullptr;
}

// A map given a copy's contents stops recording, since its old values no longer
// apply; one given a moved map takes over that map's recording.
Map::RecordingLink& Map::RecordingLink::operator=(RecordingLink const&)
{
    reset();
    return *this;
}

Map::RecordingLink& Map::RecordingLink::operator=(RecordingLink&& other) noexcept
{
    // Without this test, a map moved onto itself would delete its own recording.
    if (this != &other) {
        reset();
        active = std::exchange(other.active, nullptr);
    }
    return *this;
}

// Must be called before the write, since it saves the value the slot holds now. Only the first
// change of a node during a recording is saved, so later ones cannot replace the value from its
// start. The id must lie within the arena, but the slot may be empty.
std::optional<Node>& Map::slot_for_change(NodeId id)
{
    auto& slot = m_nodes[id];
    m_stamps[id] = next_stamp();
    // Slots added while recording had no value before; the arena's old length
    // stands for them.
    if (auto* recording = m_recording.active; recording && id < recording->slot_count && recording->kept.insert(id).second)
        recording->nodes.emplace_back(id, slot);
    return slot;
}

void Map::start_recording()
{
    // A second start leaves the running recording alone, so its changes still reach back to the
    // first start.
    if (m_recording.active)
        return;
    auto* recording = new Recording;
    recording->slot_count = m_nodes.size();
    recording->roots = roots;
    recording->connections = connections;
    recording->lines = lines;
    recording->shape = shape;
    m_recording.active = recording;
}

MapChanges Map::stop_recording()
{
    MapChanges changes;
    auto* recording = m_recording.active;
    if (!recording)
        return changes;
    changes.slot_count = recording->slot_count;
    for (auto& [id, old] : recording->nodes) {
        // A node that was changed and then changed back, or only asked for, is left out.
        if (old != m_nodes[id])
            changes.nodes.emplace_back(id, std::move(old));
    }
    // Added slots had no old value, so an empty one stands for it. Those emptied again before the
    // end need no mention.
    for (std::size_t id = recording->slot_count; id < m_nodes.size(); ++id) {
        if (m_nodes[id])
            changes.nodes.emplace_back(NodeId(id), std::nullopt);
    }
    // Roots and connections are handed over only when they differ; an absent value tells
    // `swap_changes` to leave the map's own.
    if (recording->roots != roots)
        changes.roots = std::move(recording->roots);
    if (recording->connections != connections)
        changes.connections = std::move(recording->connections);
    changes.lines = recording->lines;
    changes.shape = recording->shape;
    m_recording.reset();
    return changes;
}

// Exchanges values both ways, so calling it again with the same object reverses it. If a recording
// began with three slots and one node was added, the first call empties slot 3, cuts the arena to
// three and leaves the node and a count of four in `changes`. The second call grows the arena to
// four and puts the node back.
void Map::swap_changes(MapChanges& changes)
{
    std::size_t count = m_nodes.size();
    // The arena grows first, because the ids in `changes.nodes` may lie beyond its present end.
    if (changes.slot_count > count) {
        m_nodes.resize(changes.slot_count);
        m_stamps.resize(changes.slot_count);
    }
    // Keys leave with their slots' values before any arrive, since a key may
    // move from one slot to another.
    for (auto const& [id, value] : changes.nodes) {
        if (auto const& slot = m_nodes[id])
            m_keys.erase(slot->key);
    }
    for (auto& [id, value] : changes.nodes) {
        std::swap(m_nodes[id], value);
        // A restored value gets a new stamp, so a cache that goes by stamps notices this change
        // too.
        m_stamps[id] = next_stamp();
        if (auto const& slot = m_nodes[id])
            m_keys.insert_or_assign(slot->key, id);
    }
    // Only empty slots go: the ones this change had added.
    while (m_nodes.size() > changes.slot_count && !m_nodes.back())
        m_nodes.pop_back();
    m_stamps.resize(m_nodes.size());
    changes.slot_count = count;
    if (changes.roots)
        std::swap(roots, *changes.roots);
    if (changes.connections)
        std::swap(connections, *changes.connections);
    std::swap(lines, changes.lines);
    std::swap(shape, changes.shape);
}

// Replaces the contents slot by slot, unlike an assignment, so a running recording goes on and
// sees the differences. Nodes that are equal in both maps keep their stamps. The arena does not
// shrink: slots beyond the other map's end become empty.
void Map::take_contents(Map other)
{
    auto const count = std::max(m_nodes.size(), other.m_nodes.size());
    m_nodes.resize(count);
    m_stamps.resize(count);
    for (std::size_t id = 0; id < count; ++id) {
        std::optional<Node> next;
        if (id < other.m_nodes.size())
            next = std::move(other.m_nodes[id]);
        if (m_nodes[id] != next)
            slot_for_change(NodeId(id)) = std::move(next);
    }
    // Each node kept its position, so the other map's index from key to id holds here unchanged.
    m_keys = std::move(other.m_keys);
    roots = std::move(other.roots);
    connections = std::move(other.connections);
    lines = other.lines;
    shape = other.shape;
}

NodeId Map::add_node(std::string text, Side side)
{
    // A key another node holds would make the saved map unreadable.
    NodeKey key = NodeKey::random();
    while (m_keys.contains(key))
        key = NodeKey::random();
    // The key was just found to be free, so the result holds an id.
    return *add_node_with_key(std::move(text), side, key);
}

// The new node has no parent and is not among the roots; the caller has to place it. When the key
// is held, nothing is returned and the map is unchanged.
std::optional<NodeId> Map::add_node_with_key(std::string text, Side side, NodeKey key)
{
    if (m_nodes.size() > std::numeric_limits<NodeId>::max())
        fatal("too many nodes");
    // An id is a position in the arena, so the new one is the length before the node is appended.
    auto id = NodeId(m_nodes.size());
    // One lookup both refuses a key that is held and files the new one.
    if (!m_keys.try_emplace(key, id).second)
        return std::nullopt;
    Node node;
    node.text = std::move(text);
    node.key = key;
    node.side = side;
    m_nodes.emplace_back(std::move(node));
    // No old value is recorded for an appended slot: `stop_recording` finds it by its position
    // past the old length.
    m_stamps.push_back(next_stamp());
    return id;
}

bool Map::set_key(NodeId id, NodeKey key)
{
    auto& target = node(id);
    // This test comes before the index is asked, since the index also holds the node's own key and
    // would refuse it.
    if (target.key == key)
        return true;
    if (m_keys.contains(key))
        return false;
    // The old key is needed to erase its index entry, so it is overwritten last.
    m_keys.erase(target.key);
    m_keys.emplace(key, id);
    target.key = key;
    return true;
}

std::optional<NodeId> Map::holder_of(NodeKey key) const
{
    auto found = m_keys.find(key);
    if (found == m_keys.end())
        return std::nullopt;
    return found->second;
}

// Links the node both ways but does not take it out of an earlier place, so `detach` has to come
// first for a node that has one. `side` counts only under a root; deeper nodes take their parent's
// side and have no colour of their own.
void Map::attach(NodeId id, NodeId parent_id, std::optional<std::size_t> index, Side side)
{
    if (!is_live(id))
        fatal("node must exist");
    if (!is_live(parent_id))
        fatal("parent must exist");
    // `slot_for_change` does not resize the arena, so both references stay valid together.
    auto& child = *slot_for_change(id);
    auto& parent = *slot_for_change(parent_id);
    if (parent.parent) {
        child.side = parent.side;
        child.color = std::nullopt;
    } else {
        child.side = side;
        std::size_t n = parent.children.size();
        // With n siblings at least one of the colours 0 to n is free, so the search below finds
        // one. Siblings with 0, 1 and 3 leave 2. The child keeps a colour it already has when no
        // sibling uses it, even one above n.
        std::vector<bool> used(n + 1, false);
        bool kept_free = child.color.has_value();
        for (NodeId sibling : parent.children) {
            auto color = m_nodes[sibling]->color;
            if (!color)
                continue;
            if (*color <= n)
                used[*color] = true;
            if (color == child.color)
                kept_free = false;
        }
        if (!kept_free)
            child.color = std::uint16_t(std::find(used.begin(), used.end(), false) - used.begin());
    }
    child.parent = parent_id;
    // An index past the end appends, as no index does.
    if (index && *index <= parent.children.size())
        parent.children.insert(parent.children.begin() + std::ptrdiff_t(*index), id);
    else
        parent.children.push_back(id);
}

// Gives the result of attaching the ids one after another on the side `side_for_new_child` names,
// but goes through the siblings only once. Like `attach`, it expects nodes that are in no other
// child list.
void Map::attach_at_end(NodeId parent_id, std::span<NodeId const> ids)
{
    if (!is_live(parent_id))
        fatal("parent must exist");
    auto& parent = *slot_for_change(parent_id);
    std::size_t left = 0, right = 0;
    // Colours in use among the siblings, room for every colour they or the new
    // nodes hold and for the smallest free one.
    std::size_t colours = parent.children.size() + ids.size() + 1;
    for (NodeId id : ids)
        if (is_live(id) && m_nodes[id]->color)
            colours = std::max<std::size_t>(colours, *m_nodes[id]->color + 1u);
    std::vector<bool> used(colours, false);
    for (NodeId sibling : parent.children) {
        auto const& node = *m_nodes[sibling];
        ++(node.side == Side::Right ? right : left);
        if (node.color && *node.color < used.size())
            used[*node.color] = true;
    }
    // Colours are only taken during the loop, never given back, so this position moves forward
    // alone. With 0 and 2 in use, two nodes without a colour get 1 and 3.
    std::size_t free = 0;
    for (NodeId id : ids) {
        if (!is_live(id))
            fatal("node must exist");
        auto& child = *slot_for_change(id);
        if (parent.parent) {
            child.side = parent.side;
            child.color = std::nullopt;
        } else {
            // A tie goes to the right, so under a root without children the nodes go right, left,
            // right, left.
            child.side = left >= right ? Side::Right : Side::Left;
            ++(child.side == Side::Right ? right : left);
            bool const kept_free = child.color && !used[*child.color];
            if (!kept_free) {
                while (used[free])
                    ++free;
                child.color = std::uint16_t(free);
            }
            used[*child.color] = true;
        }
        child.parent = parent_id;
        parent.children.push_back(id);
    }
}

Side Map::side_for_new_child(NodeId id) const
{
    std::size_t left = 0;
    std::size_t right = 0;
    for (NodeId child : node(id).children) {
        if (node(child).side == Side::Right)
            ++right;
        else
            ++left;
    }
    // The same rule as in `attach_at_end`: the side with fewer children, and the right one on a
    // tie.
    return left >= right ? Side::Right : Side::Left;
}

std::optional<std::size_t> Map::child_position(NodeId id) const
{
    auto parent = node(id).parent;
    if (!parent)
        return std::nullopt;
    auto const& siblings = node(*parent).children;
    auto at = std::find(siblings.begin(), siblings.end(), id);
    return std::size_t(at - siblings.begin());
}

std::optional<NodeId> Map::parent_of(NodeId id) const
{
    return node(id).parent;
}

std::string const& Map::text_of(NodeId id) const
{
    return node(id).text;
}

// Climbs until the parent is itself a root. For a node three levels below its root this is the
// ancestor one level below it; a first-level node is its own branch, and a root has none.
std::optional<NodeId> Map::branch_of(NodeId id) const
{
    if (!node(id).parent)
        return std::nullopt;
    NodeId branch = id;
    while (auto parent = node(branch).parent) {
        if (!node(*parent).parent)
            return branch;
        branch = *parent;
    }
    return branch;
}

// Returns where the node was, so that `remove_node` can choose a neighbour; a root is dropped from
// `roots` and gives nothing. The node keeps its children, so the whole subtree comes off with it.
std::optional<Detached> Map::detach(NodeId id)
{
    auto& target = node(id);
    if (target.parent) {
        // The id is copied, because the link it comes from is cleared below.
        NodeId parent = *target.parent;
        auto& siblings = node(parent).children;
        auto at = std::find(siblings.begin(), siblings.end(), id);
        auto index = std::size_t(at - siblings.begin());
        if (at != siblings.end())
            siblings.erase(at);
        target.parent = std::nullopt;
        return Detached { parent, index };
    }
    std::erase_if(roots, [id](RootTopic const& root) { return root.node == id; });
    return std::nullopt;
}

// Returns the node to focus next. After the detach the following sibling has moved into the old
// index: removing the second of three gives the former third, removing the last gives the one
// before it, and removing an only child gives the parent. A removed root gives the main topic.
std::optional<NodeId> Map::remove_node(NodeId id)
{
    if (!is_live(id) || id == main_topic())
        return std::nullopt;
    std::optional<NodeId> focus;
    if (auto from = detach(id)) {
        auto const& siblings = node(from->parent).children;
        if (from->index < siblings.size())
            focus = siblings[from->index];
        else if (!siblings.empty())
            focus = siblings.back();
        else
            focus = from->parent;
    } else {
        focus = main_topic();
    }

    // The subtree is walked with a stack of its own, so a deep map does not use up the call stack.
    std::vector<NodeId> stack { id };
    while (!stack.empty()) {
        NodeId next = stack.back();
        stack.pop_back();
        if (!m_nodes[next])
            continue;
        auto& slot = slot_for_change(next);
        // The children are noted before the reset, which destroys their list.
        stack.insert(stack.end(), slot->children.begin(), slot->children.end());
        m_keys.erase(slot->key);
        slot.reset();
    }
    // This waits until the slots are empty, since `is_live` tells which connections lost an end.
    std::erase_if(connections, [this](Connection const& c) { return !is_live(c.from) || !is_live(c.to); });
    return focus;
}

// Every refusal comes before the detach, so a refused move leaves the node where it was.
bool Map::move_node(NodeId id, Placement placement)
{
    if (!is_live(id) || id == main_topic())
        return false;
    if (auto const* free = std::get_if<Placement::Free>(&placement.to)) {
        // Detaching first also drops a root's old entry, so a root that is moved is not listed
        // twice.
        detach(id);
        roots.push_back(RootTopic { free->x, free->y, id });
        return true;
    }
    auto under = std::get<Placement::Under>(placement.to);
    if (!is_live(under.parent))
        return false;
    // The parent must not be the node or lie in its subtree.
    for (std::optional<NodeId> up = under.parent; up; up = node(*up).parent) {
        if (*up == id)
            return false;
    }
    // The index was counted with the node still in the list, and detaching it shifts the later
    // siblings down. Moving position 0 to index 2 must therefore insert at 1, still before the
    // sibling that was at 2.
    if (under.index && node(id).parent == under.parent) {
        if (auto position = child_position(id); position && *position < *under.index)
            --*under.index;
    }
    // The side is chosen before the detach, so a move within one parent counts the node on its
    // present side.
    Side side = under.side ? *under.side : side_for_new_child(under.parent);
    detach(id);
    attach(id, under.parent, under.index, side);
    return true;
}

// This asks the walk and not the key index, so unlike `holder_of` it finds only a node that the
// walk reaches.
std::optional<NodeId> Map::find_by_key(NodeKey key) const
{
    std::optional<NodeId> found;
    walk([&](NodeId id, std::size_t) {
        if (node(id).key != key)
            return Walk::Into;
        found = id;
        return Walk::Stop;
    });
    return found;
}

// The set is sorted by id, so the walk supplies the map's order. When a node and its grandchild
// are both in the set, only the node is listed.
std::vector<NodeId> Map::nodes_in_order(std::set<NodeId> const& ids) const
{
    std::vector<NodeId> ordered;
    if (ids.empty())
        return ordered;
    // A member's descendants are covered by it, so its subtree is skipped.
    walk([&](NodeId id, std::size_t) {
        if (!ids.contains(id))
            return Walk::Into;
        ordered.push_back(id);
        return Walk::Over;
    });
    return ordered;
}

}
