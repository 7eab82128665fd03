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
using command::Kind;

}

std::string two_texts(std::optional<Path> const& first, std::optional<Path> const& second)
{
    return fmt::format("“{}” was changed elsewhere, so your changes were saved to “{}” beside it", map_name(first), map_name(second));
}

MapTask MapEditor::run_command(Command command)
{
    switch (command.kind) {
    case Kind::Undo:
        undo();
        break;
    case Kind::Redo:
        redo();
        break;
    case Kind::Cut: {
        MapTask copy = copy_outline();
        delete_selection();
        return copy;
    }
    case Kind::Copy:
        return copy_outline();
    case Kind::Paste:
        return paste_task();
    case Kind::SelectAll:
        select_all();
        break;
    case Kind::Delete:
        delete_selection();
        break;
    case Kind::AddChild:
        commit_rename();
        return add_child(focused.value_or(map.main_topic()));
    case Kind::AddSibling:
        commit_rename();
        return add_sibling(focused.value_or(map.main_topic()));
    case Kind::Rename:
        if (focused)
            return start_rename(*focused, false);
        break;
    case Kind::ToggleBold:
        toggle_bold();
        break;
    case Kind::RemoveNoteLink:
        remove_note_link();
        break;
    case Kind::Connect:
        return connect();
    case Kind::FollowConnection:
        follow_connection();
        break;
    case Kind::ReverseConnection:
        reverse_connection();
        break;
    case Kind::Arrowheads:
        set_heads(command.heads());
        break;
    case Kind::RemoveConnections:
        remove_connections();
        break;
    case Kind::Find:
        return find({ FindEvent::Open {} });
    case Kind::FindNext:
        return find({ FindEvent::Next {} });
    case Kind::FindPrevious:
        return find({ FindEvent::Previous {} });
    case Kind::ZoomIn:
        zoom_by(ZOOM_IN_STEP);
        break;
    case Kind::ZoomOut:
        zoom_by(ZOOM_OUT_STEP);
        break;
    case Kind::ActualSize:
        actual_size();
        break;
    case Kind::FitView:
        if (auto fit = zoom_to_fit())
            move_camera(*fit);
        break;
    case Kind::MapNodeShape:
        set_style(map.lines, command.node_shape());
        break;
    case Kind::MapLines:
        set_style(command.line_style(), map.shape);
        break;
    // Those of notes, and of the application and its node links.
    case Kind::NewFile:
    case Kind::New:
    case Kind::NewNote:
    case Kind::NewBoard:
    case Kind::NewJournalEntry:
    case Kind::QuickNote:
    case Kind::NewWindow:
    case Kind::NewTab:
    case Kind::Open:
    case Kind::Import:
    case Kind::ImportMarkdown:
    case Kind::MapFromNote:
    case Kind::Save:
    case Kind::SaveAll:
    case Kind::SaveAs:
    case Kind::Revert:
    case Kind::Export:
    case Kind::CopyMapAsImage:
    case Kind::CopyMapAsOutline:
    case Kind::NewNotebook:
    case Kind::OpenNotebook:
    case Kind::Quit:
    case Kind::MoveLineUp:
    case Kind::MoveLineDown:
    case Kind::DuplicateLine:
    case Kind::SelectNextOccurrence:
    case Kind::SortTodosAscending:
    case Kind::SortTodosDescending:
    case Kind::Italic:
    case Kind::Strikethrough:
    case Kind::InlineCode:
    case Kind::Link:
    case Kind::LinkToNote:
    case Kind::NewNoteFromNode:
    case Kind::OpenLinkedNote:
    case Kind::OpenLinkedNoteInSplit:
    case Kind::Heading1:
    case Kind::Heading2:
    case Kind::Heading3:
    case Kind::Heading4:
    case Kind::Heading5:
    case Kind::Heading6:
    case Kind::BodyText:
    case Kind::BulletList:
    case Kind::NumberedList:
    case Kind::Checklist:
    case Kind::Quote:
    case Kind::CodeBlock:
    case Kind::InsertImage:
    case Kind::MarkdownCommands:
    case Kind::EditSource:
    case Kind::ToggleBoard:
    case Kind::FoldSection:
    case Kind::FoldAllSections:
    case Kind::UnfoldAllSections:
    case Kind::OpenCard:
    case Kind::ToggleCardDone:
    case Kind::ArchiveCard:
    case Kind::ArchiveColumn:
    case Kind::ShowArchivedCards:
    case Kind::MoveCardUp:
    case Kind::MoveCardDown:
    case Kind::MoveCardLeft:
    case Kind::MoveCardRight:
    case Kind::ExpandAllSubtasks:
    case Kind::CollapseAllSubtasks:
    case Kind::ToggleSidebar:
    case Kind::ToggleGrid:
    case Kind::ToggleHints:
    case Kind::ToggleToolbar:
    case Kind::ToggleMinimap:
    case Kind::ToggleAppIcon:
    case Kind::ToggleReminders:
    case Kind::CommandPalette:
    case Kind::Settings:
    case Kind::KeyboardShortcuts:
    case Kind::OpenKeymapFile:
    case Kind::ClearRecent:
    case Kind::ToggleFavorite:
    case Kind::ShowTodos:
    case Kind::ShowGraph:
    case Kind::SearchNotebooks:
    case Kind::SplitRight:
    case Kind::SplitDown:
    case Kind::Replace:
    case Kind::Close:
    case Kind::GoBack:
    case Kind::GoForward:
    case Kind::NextPane:
    case Kind::PreviousPane:
    case Kind::NextTab:
    case Kind::PreviousTab:
    case Kind::CloseTab:
    case Kind::Theme:
    case Kind::NoteFont:
    case Kind::NodeShape:
    case Kind::Lines:
    case Kind::CheckForUpdates:
    case Kind::ToggleNightlyUpdates:
    case Kind::AddToAppMenu:
    case Kind::RemoveFromAppMenu:
    case Kind::WhatsNew:
    case Kind::Notebook:
        break;
    }
    return MapTask::none();
}

void MapEditor::set_style(LineStyle lines, NodeShape shape)
{
    if (lines == map.lines && shape == map.shape)
        return;
    commit_rename();
    begin_change();
    map.lines = lines;
    map.shape = shape;
    record_change();
    lay_out();
}

void MapEditor::navigate(Direction direction)
{
    Map const& shown = map;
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
            if (side_of(b) == wanted) {
                if (!node.children.empty())
                    to = node.children.front();
            } else {
                to = node.parent;
            }
        } else {
            for (NodeId child : node.children) {
                if (shown.node(child).side == wanted) {
                    to = child;
                    break;
                }
            }
        }
    } else if (node.parent) {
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

void MapEditor::handle_file_result(SaveAnswer answer)
{
    saving = false;
    std::visit(base::Overloaded {
                   [](std::monostate) { },
                   [&](MapFileError const& error) { notice = error.report(); },
                   [&](SavedMap& saved) {
                       // A save that went through answers the problem an earlier one showed.
                       notice.reset();
                       if (saved.second_path)
                           notice = two_texts(saved.second_path, saved.path);
                       path = std::move(saved.path);
                       known = saved.known;
                       saved_revision = saved.revision;
                   },
               },
        answer);
}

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

MapTask MapEditor::open_link_picker(NodeId source, std::shared_ptr<std::vector<fuzzy::FilterEntry> const> entries,
    std::shared_ptr<std::vector<std::string> const> links)
{
    MapPicker opened;
    opened.kind = MapPicker::Kind::LinkNote;
    opened.source = source;
    opened.list.entries = std::move(entries);
    opened.links = std::move(links);
    fuzzy::rank_matches(opened.list, "");
    kit::core::Id input = opened.input;
    picker = std::move(opened);
    return focus_text_input(input);
}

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
    if (!index || *index >= picker->list.rows.size())
        return;
    Row row = picker->list.rows[*index];
    std::string typed(unicode::chars::trim(picker->list.query));
    if (row.kind == Row::Kind::Query && typed.empty())
        return;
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
