/*
 * Carries out commands, directional moves, save answers and picker input on one open map.
 * run_command picks the operation for a command and returns a task where work is left over, such
 * as a clipboard read or focusing an input. The picker is filled by open_link_picker here or by
 * connect, driven by handle_picker_key and handle_picker, and closed before its choice is acted
 * on. Where the map is edited directly, a running rename is committed first, the edit sits between
 * begin_change and record_change, and the layout follows.
 */
#include "base/overloaded.hpp"
#include "mindmap/editor/editor.hpp"
#include "mindmap/editor/message.hpp"
#include "mindmap/editor/new_topic.hpp"
#include "unicode/chars.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace mindmap::editor {

namespace {

using command::Command;
using command::Direction;
using command::MapKind;

}

// The first path is the file found changed, the second the one the changes went to. A missing path
// reads as “Untitled”.
std::string two_texts(std::optional<Path> const& first, std::optional<Path> const& second)
{
    return fmt::format("“{}” was changed elsewhere, so your changes were saved to “{}” beside it", map_name(first), map_name(second));
}

MapTask MapEditor::run_command(Command command)
{
    auto const kind = command::map_kind(command.kind);
    // A command without a map kind has no meaning here and leaves the map as it is.
    if (!kind)
        return MapTask::none();
    switch (*kind) {
    case MapKind::Undo:
        undo();
        break;
    case MapKind::Redo:
        redo();
        break;
    case MapKind::Cut: {
        // The copy must be made before the deletion, which removes the nodes it reads.
        MapTask copy = copy_outline();
        delete_selection();
        return copy;
    }
    case MapKind::Copy:
        return copy_outline();
    case MapKind::Paste:
        return paste_task();
    case MapKind::SelectAll:
        select_all();
        break;
    case MapKind::Delete:
        delete_selection();
        break;
    case MapKind::AddChild:
        // Committing comes before focused is read, so the child goes under the focus the commit
        // leaves. Without a focus it goes under the main topic.
        commit_rename();
        return add_child(focused.value_or(map.main_topic()));
    case MapKind::AddSibling:
        commit_rename();
        return add_sibling(focused.value_or(map.main_topic()));
    case MapKind::Rename:
        if (focused)
            return start_rename(*focused, RenameOf::Existing);
        break;
    case MapKind::ToggleBold:
        toggle_bold();
        break;
    case MapKind::RemoveNoteLink:
        remove_note_link();
        break;
    case MapKind::Connect:
        return connect();
    case MapKind::FollowConnection:
        follow_connection();
        break;
    case MapKind::ReverseConnection:
        reverse_connection();
        break;
    case MapKind::Arrowheads:
        set_heads(command.heads());
        break;
    case MapKind::RemoveConnections:
        remove_connections();
        break;
    case MapKind::Find:
        return find({ FindEvent::Open {} });
    case MapKind::FindNext:
        return find({ FindEvent::Next {} });
    case MapKind::FindPrevious:
        return find({ FindEvent::Previous {} });
    case MapKind::ZoomIn:
        zoom_by(ZOOM_IN_STEP);
        break;
    case MapKind::ZoomOut:
        zoom_by(ZOOM_OUT_STEP);
        break;
    case MapKind::ActualSize:
        actual_size();
        break;
    case MapKind::FitView:
        if (auto fit = zoom_to_fit())
            move_camera(*fit);
        break;
    case MapKind::MapNodeShape:
        // set_style takes both settings, so the one this command does not touch is passed at its
        // current value.
        set_style(map.lines, command.node_shape());
        break;
    case MapKind::MapLines:
        set_style(command.line_style(), map.shape);
        break;
    }
    return MapTask::none();
}

void MapEditor::set_style(LineStyle lines, NodeShape shape)
{
    // Choosing the style already in use must not add an undo step or disturb a rename.
    if (lines == map.lines && shape == map.shape)
        return;
    commit_rename();
    begin_change();
    map.lines = lines;
    map.shape = shape;
    record_change();
    lay_out();
}

// Finds the target first and moves only if there is one, so an arrow at the edge of the map
// changes neither the selection nor a running rename.
void MapEditor::navigate(Direction direction)
{
    Map const& shown = map;
    // The focus can be empty or name a node that is gone. Either way the move starts over at the
    // main topic.
    if (!focused || !shown.is_live(*focused)) {
        NodeId main = shown.main_topic();
        commit_rename();
        select_only(main);
        reveal_node(main);
        return;
    }
    NodeId b = *focused;
    auto side_of = [&](NodeId id) { return shown.node(*shown.branch_of(id)).side; };
    std::optional<NodeId> to;
    auto const& node = shown.node(b);
    if (direction == Direction::Left || direction == Direction::Right) {
        Side wanted = direction == Direction::Left ? Side::Left : Side::Right;
        if (node.parent) {
            // Children lie further out on their branch's side, so the same arrow means outward on
            // one side and inward on the other. On a right-hand node, Right goes to the first
            // child and Left to the parent.
            if (side_of(b) == wanted) {
                if (!node.children.empty())
                    to = node.children.front();
            } else {
                to = node.parent;
            }
        } else {
            // A node without a parent can have children on both sides, so the first one on the
            // wanted side is taken.
            for (NodeId child : node.children) {
                if (shown.node(child).side == wanted) {
                    to = child;
                    break;
                }
            }
        }
    } else if (node.parent) {
        // Up and Down stay on one side. With children A left, B right and C left, Down from A goes
        // to C, not B.
        Side side = side_of(b);
        std::vector<NodeId> candidates;
        for (NodeId sibling : shown.node(*node.parent).children) {
            if (side_of(sibling) == side)
                candidates.push_back(sibling);
        }
        auto at = std::find(candidates.begin(), candidates.end(), b);
        if (direction == Direction::Up && at != candidates.begin())
            to = *(at - 1);
        if (direction == Direction::Down && at + 1 < candidates.end())
            to = *(at + 1);
    }
    if (!to)
        return;
    commit_rename();
    select_only(*to);
    reveal_node(*to);
}

void MapEditor::handle_file_result(SaveAnswer answer, std::string_view title)
{
    // Cleared for every answer, also when no save was made, since save_request set it.
    saving = false;
    std::visit(base::Overloaded {
                   [](std::monostate) { },
                   [&](MapFileError const& error) { notice = fmt::format("{}\n{}", title, error.report()); },
                   [&](SavedMap& saved) {
                       // A save that went through answers the problem an earlier one showed.
                       notice.reset();
                       if (saved.second_path)
                           notice = two_texts(saved.second_path, saved.path);
                       path = std::move(saved.path);
                       known = saved.known;
                       // The revision the save was made from, not the current one: if revision 4
                       // was saved while the map moved on to 5, the map still counts as unsaved.
                       saved_revision = saved.revision;
                   },
               },
        answer);
}

// Must agree with selected_connections: true exactly when that list would not be empty. A selected
// connection that no longer exists falls through to the connections of the selected nodes.
bool MapEditor::connection_commands_apply() const
{
    if (selected_connection && !focused) {
        auto [a, b] = *selected_connection;
        for (auto const& c : map.connections) {
            if ((c.from == a && c.to == b) || (c.from == b && c.to == a))
                return true;
        }
    }
    for (auto const& c : map.connections) {
        if (selected.contains(c.from) || selected.contains(c.to))
            return true;
    }
    return false;
}

// The two lists run in parallel: a chosen row's entry index is used to look up its link in links,
// so both need the same order and length.
MapTask MapEditor::open_link_picker(NodeId source, std::shared_ptr<std::vector<fuzzy::FilterEntry> const> entries,
    std::shared_ptr<std::vector<std::string> const> links)
{
    MapPicker opened;
    opened.kind = MapPicker::Kind::LinkNote;
    opened.source = source;
    opened.list.entries = std::move(entries);
    opened.links = std::move(links);
    fuzzy::rank_matches(opened.list, "");
    // Read before the picker is moved into the member.
    kit::core::Id input = opened.input;
    picker = std::move(opened);
    return focus_text_input(input);
}

// A query only ranks the rows again and leaves index empty, so the function ends at the check
// below. The other events name a row, and that row is acted on.
void MapEditor::handle_picker(PickerEvent event)
{
    if (!picker)
        return;
    using Row = fuzzy::FilterRow;
    std::optional<std::size_t> index;
    std::visit(base::Overloaded {
                   [&](PickerEvent::Query& query) { fuzzy::rank_matches(picker->list, query.text); },
                   [&](PickerEvent::ChooseHighlighted) { index = picker->list.selected; },
                   [&](PickerEvent::ChooseRow row) { index = row.row; },
               },
        event.value);
    // Also covers choosing the highlighted row when no row matches.
    if (!index || *index >= picker->list.rows.size())
        return;
    Row row = picker->list.rows[*index];
    std::string typed(unicode::chars::trim(picker->list.query));
    // Blank text can name neither a link nor a topic, so the picker stays open.
    if (row.kind == Row::Kind::Query && typed.empty())
        return;
    // The picker is taken out and closed before the map changes. The row and the trimmed text were
    // copied beforehand.
    MapPicker chosen = std::move(*picker);
    picker.reset();
    if (chosen.kind == MapPicker::Kind::LinkNote) {
        set_note_links({ chosen.source }, row.kind == Row::Kind::Item ? (*chosen.links)[row.entry] : typed);
        return;
    }
    commit_rename();
    if (row.kind == Row::Kind::Item) {
        connect_to({ chosen.source }, chosen.nodes[row.entry]);
        return;
    }
    // The new topic is placed relative to the source, so without a box for it nothing is created.
    auto const* box = boxes.find(chosen.source);
    if (!box)
        return;
    begin_change();
    NodeId topic = map.add_node(typed, Side::Right);
    // Laid out once where it may stand, for its size; then put where it covers no node.
    map.roots.push_back({ box->x, box->y, topic });
    auto const centre = new_topic_centre(layout::lay_out_for_export(map, measure_cache, map.shape, *m_measurer), chosen.source, topic);
    map.roots.back().x = centre.x;
    map.roots.back().y = centre.y;
    map.connections.push_back({ chosen.source, topic, Heads::One });
    record_change();
    select_only(topic);
    // The layout has to come before the reveal, as the new topic has no box in boxes until then.
    lay_out();
    reveal_node(topic);
}

void MapEditor::handle_picker_key(PickerKey key)
{
    if (!picker)
        return;
    auto& list = picker->list;
    switch (key) {
    case PickerKey::Up:
        if (list.selected > 0)
            --list.selected;
        break;
    case PickerKey::Down:
        // Adding one to selected, rather than subtracting one from the size, keeps the test right
        // for an empty list, where the size minus one would wrap around.
        if (list.selected + 1 < list.rows.size())
            ++list.selected;
        break;
    case PickerKey::Enter:
        handle_picker({ PickerEvent::ChooseHighlighted {} });
        break;
    case PickerKey::Escape:
    case PickerKey::Other:
        picker.reset();
        break;
    }
}

}
