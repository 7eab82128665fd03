/*
 * Edits the map's nodes and connections on behalf of commands, the picker and callers outside the
 * editor. Each edit opens a pending change with begin_change and then records it as an undo step,
 * discards it when nothing came of it, or, for a new node, leaves it open while the node is named.
 * Connection operations act on the selected connection when no node is focused and it still
 * exists, otherwise on the connections touching selected nodes. Edits to nodes lay the map out
 * again, while edits to connections alone do not.
 */
#include "mindmap/editor/editor.hpp"
#include "mindmap/editor/message.hpp"

#include "unicode/case.hpp"

#include <algorithm>

namespace mindmap::editor {

namespace {

// Direction does not count: a connection from 2 to 5 matches both (2, 5) and (5, 2).
bool between(Connection const& c, std::pair<NodeId, NodeId> pair)
{
    return (c.from == pair.first && c.to == pair.second) || (c.from == pair.second && c.to == pair.first);
}

bool any_between(Map const& map, std::pair<NodeId, NodeId> pair)
{
    return std::any_of(map.connections.begin(), map.connections.end(), [&](Connection const& c) { return between(c, pair); });
}

}

// The selected connection counts only while no node is focused, so focusing a node is enough to
// put it out of use without clearing it. A connection between two selected nodes is listed once,
// as the loop runs over connections and not over nodes.
std::vector<std::pair<NodeId, NodeId>> MapEditor::selected_connections() const
{
    if (selected_connection && !focused && any_between(map, *selected_connection))
        return { *selected_connection };
    std::vector<std::pair<NodeId, NodeId>> pairs;
    for (auto const& c : map.connections) {
        if (selected.contains(c.from) || selected.contains(c.to))
            pairs.emplace_back(c.from, c.to);
    }
    return pairs;
}

void MapEditor::delete_selection()
{
    commit_rename();
    // If the selected connection is gone, the deletion falls through to the selected nodes.
    if (selected_connection && !focused && any_between(map, *selected_connection)) {
        auto pair = *selected_connection;
        begin_change();
        auto before = map.connections.size();
        std::erase_if(map.connections, [&](Connection const& c) { return between(c, pair); });
        if (map.connections.size() != before)
            record_change();
        else
            discard_change();
        selected_connection.reset();
        // The focus moves to one end of the removed connection, so that keyboard commands still
        // have a node to start from.
        select_only(pair.first);
        return;
    }
    begin_change();
    // The main topic is never removed, and a selected main topic covers its
    // whole tree.
    std::optional<NodeId> next;
    // remove_node gives the node to select next, or nothing if it removed nothing. The last answer
    // wins, and no answer at all means the change is discarded.
    for (NodeId id : map.nodes_in_order(selected)) {
        if (auto removed = map.remove_node(id))
            next = removed;
    }
    if (!next) {
        discard_change();
        return;
    }
    select_only(*next);
    record_change();
    lay_out();
}

// The focus ends on the last node the walk visits, as each visit overwrites it.
void MapEditor::select_all()
{
    commit_rename();
    selected.clear();
    focused.reset();
    map.walk([&](NodeId id, std::size_t) {
        selected.insert(id);
        focused = id;
        return Walk::Into;
    });
}

MapTask MapEditor::paste_task()
{
    commit_rename();
    // The clipboard answers later, so the text comes back as a Paste message and the map is not
    // touched here.
    return kit::core::clipboard::read_text().map([](std::optional<std::string> text) { return MapMessage { MapMessage::Paste { std::move(text) } }; });
}

MapTask MapEditor::add_child(NodeId node)
{
    commit_rename();
    // Tested after the commit, so a node that the commit took away is caught too.
    if (!map.is_live(node))
        return MapTask::none();
    begin_change();
    Side side = map.side_for_new_child(node);
    NodeId child = map.add_node("", side);
    map.attach(child, node, std::nullopt, side);
    // The change stays open here, which lets adding the node and naming it become one undo step.
    return start_rename(child, RenameOf::Created);
}

MapTask MapEditor::add_sibling(NodeId node)
{
    commit_rename();
    if (!map.is_live(node))
        return MapTask::none();
    // A node without a parent, such as the main topic, cannot have a sibling, so it gets a child
    // instead.
    auto parent = std::as_const(map).parent_of(node);
    if (!parent)
        return add_child(node);
    begin_change();
    Side side = std::as_const(map).node(node).side;
    NodeId sibling = map.add_node("", side);
    // Directly after the node: a node at position 2 gets its sibling at 3. The position exists
    // because the node has a parent.
    map.attach(sibling, *parent, *map.child_position(node) + 1, side);
    return start_rename(sibling, RenameOf::Created);
}

// A rename is not committed here. While one runs, only the node being renamed changes, whatever is
// selected.
void MapEditor::toggle_bold()
{
    std::vector<NodeId> targets;
    if (rename) {
        if (map.is_live(rename->node))
            targets.push_back(rename->node);
    } else {
        targets.assign(selected.begin(), selected.end());
        std::erase_if(targets, [&](NodeId id) { return !map.is_live(id); });
    }
    if (targets.empty())
        return;
    Map const& shown = map;
    // One plain node is enough to make them all bold: a bold and a plain node both become bold,
    // and a second call makes both plain.
    bool bold = std::any_of(targets.begin(), targets.end(), [&](NodeId id) { return !shown.node(id).bold; });
    // During a rename the flag joins the rename's own step.
    if (!rename)
        begin_change();
    for (NodeId id : targets)
        map.node(id).bold = bold;
    if (!rename)
        record_change();
    lay_out();
}

void MapEditor::remove_note_link()
{
    commit_rename();
    std::vector<NodeId> linked;
    for (NodeId id : selected) {
        if (map.is_live(id) && std::as_const(map).node(id).note)
            linked.push_back(id);
    }
    set_note_links(linked, std::nullopt);
}

// An empty link clears. Nodes that already have the wanted link are left out, and if none remain
// there is no undo step.
void MapEditor::set_note_links(std::vector<NodeId> const& nodes, std::optional<std::string> const& link)
{
    Map const& shown = map;
    std::vector<NodeId> kept;
    for (NodeId id : nodes) {
        if (shown.is_live(id) && shown.node(id).note != link)
            kept.push_back(id);
    }
    if (kept.empty())
        return;
    begin_change();
    for (NodeId id : kept)
        map.node(id).note = link;
    record_change();
    lay_out();
}

void MapEditor::rename_main_topic(std::string const& text)
{
    commit_rename();
    auto const main = map.main_topic();
    // Setting the text it already has must not add an undo step.
    if (map.node(main).text == text)
        return;
    begin_change();
    map.node(main).text = text;
    record_change();
    lay_out();
}

// With several nodes selected, the others are connected to the focused one: with 3, 5 and 7
// selected and 7 focused, this adds 3 to 7 and 5 to 7. With nothing else selected, a picker asks
// for the target.
MapTask MapEditor::connect()
{
    commit_rename();
    if (!focused)
        return MapTask::none();
    NodeId target = *focused;
    if (selected.size() > 1 || !selected.contains(target)) {
        std::vector<NodeId> others;
        for (NodeId id : selected) {
            if (id != target)
                others.push_back(id);
        }
        if (!others.empty()) {
            connect_to(others, target);
            return MapTask::none();
        }
    }
    MapPicker picker;
    picker.kind = MapPicker::Kind::Connect;
    picker.source = target;
    auto entries = std::make_shared<std::vector<fuzzy::FilterEntry>>();
    Map const& shown = map;
    // entries, nodes and parent_texts are filled together, because a chosen row's entry index is
    // used to look up its node. Nodes without text are skipped, having nothing to match.
    shown.walk([&](NodeId id, std::size_t) {
        auto const& node = shown.node(id);
        if (id != target && !node.text.empty()) {
            entries->push_back({ node.text, unicode::to_lower(node.text) });
            picker.nodes.push_back(id);
            picker.parent_texts.push_back(node.parent ? shown.node(*node.parent).text : std::string());
        }
        return Walk::Into;
    });
    picker.list.entries = std::move(entries);
    fuzzy::rank_matches(picker.list, "");
    kit::core::Id input = picker.input;
    // The local variable hides the member of the same name, hence the explicit this.
    this->picker = std::move(picker);
    return focus_text_input(input);
}

// Adds a one-headed connection from each node to the target. Self-connections, dead nodes and
// connections already there are passed over, and if nothing changes the pending change is dropped.
void MapEditor::connect_to(std::vector<NodeId> const& nodes, NodeId target)
{
    begin_change();
    bool changed = false;
    for (NodeId id : nodes) {
        if (id == target || !map.is_live(id) || !map.is_live(target))
            continue;
        auto same = [&](Connection const& c) { return c.from == id && c.to == target; };
        if (std::any_of(map.connections.begin(), map.connections.end(), same))
            continue;
        auto back = std::find_if(map.connections.begin(), map.connections.end(), [&](Connection const& c) { return c.from == target && c.to == id; });
        // A connection running the other way is widened instead of doubled: with 5 to 2 present
        // and one-headed, connecting 2 to 5 gives it both heads.
        if (back != map.connections.end()) {
            if (back->heads == Heads::One) {
                back->heads = Heads::Both;
                changed = true;
            }
            continue;
        }
        map.connections.push_back({ id, target, Heads::One });
        changed = true;
    }
    if (changed)
        record_change();
    else
        discard_change();
}

void MapEditor::follow_connection()
{
    commit_rename();
    auto go = [&](NodeId to) {
        select_only(to);
        reveal_node(to);
    };
    // For a selected connection the jump goes to the end it points to. If it no longer exists
    // nothing happens, since no focused node is there to go on from.
    if (selected_connection && !focused) {
        auto pair = *selected_connection;
        for (auto const& c : map.connections) {
            if (between(c, pair)) {
                go(c.to);
                return;
            }
        }
        return;
    }
    if (!focused)
        return;
    NodeId a = *focused;
    std::vector<NodeId> neighbours;
    for (auto const& c : map.connections) {
        if (c.from == a)
            neighbours.push_back(c.to);
        else if (c.to == a)
            neighbours.push_back(c.from);
    }
    if (neighbours.empty())
        return;
    std::size_t index = 0;
    // Walks on past the node the last jump came from instead of going back.
    if (last_follow && last_follow->second == a) {
        // With neighbours 4, 6 and 9, arriving from 4 gives index 1 and so leads on to 6.
        auto at = std::find(neighbours.begin(), neighbours.end(), last_follow->first);
        if (at != neighbours.end())
            index = std::size_t(at - neighbours.begin()) + 1;
    }
    // The remainder wraps past the end: arriving from 9 gives 3, which becomes 0 and leads to 4. A
    // sole neighbour is returned to.
    NodeId b = neighbours[index % neighbours.size()];
    last_follow = { a, b };
    go(b);
}

namespace {

// Changes the first connection between each pair; one step when anything changed.
template<typename Change>
void change_first_between(MapEditor& editor, Change change)
{
    // Committed before the pairs are read and before the new change begins, so the rename does not
    // mix with it.
    editor.commit_rename();
    auto pairs = editor.selected_connections();
    if (pairs.empty())
        return;
    editor.begin_change();
    // A full copy to compare with afterwards, so that setting heads that are already set leaves no
    // undo step.
    auto before = editor.map.connections;
    for (auto const& pair : pairs) {
        auto& list = editor.map.connections;
        auto first = std::find_if(list.begin(), list.end(), [&](Connection const& c) { return between(c, pair); });
        if (first != list.end())
            change(*first);
    }
    if (editor.map.connections != before)
        editor.record_change();
    else
        editor.discard_change();
}

}

void MapEditor::reverse_connection()
{
    change_first_between(*this, [](Connection& c) { std::swap(c.from, c.to); });
}

void MapEditor::set_heads(Heads heads)
{
    change_first_between(*this, [heads](Connection& c) { c.heads = heads; });
}

// Removes every connection between each pair, in either direction, where reversing and setting
// heads change only the first one found.
void MapEditor::remove_connections()
{
    commit_rename();
    auto pairs = selected_connections();
    if (pairs.empty())
        return;
    begin_change();
    // Erasing can only shrink the list, so comparing sizes is enough to tell whether anything was
    // removed.
    auto before = map.connections.size();
    std::erase_if(map.connections, [&](Connection const& c) {
        return std::any_of(pairs.begin(), pairs.end(), [&](auto const& pair) { return between(c, pair); });
    });
    if (map.connections.size() != before)
        record_change();
    else
        discard_change();
}

}
