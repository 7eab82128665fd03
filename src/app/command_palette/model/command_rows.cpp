#include "app/command_palette/model/command_rows.hpp"

#include "app/sidebar/model/lookups.hpp"
#include "keymap/keymap.hpp"
#include "unicode/case.hpp"

#include <algorithm>
#include <array>
#include <fmt/format.h>

namespace app::command_palette {

namespace {

using command::Command;
using command::Kind;
using Context = PaletteContext;

bool in(Context context, std::initializer_list<Context> contexts)
{
    return std::find(contexts.begin(), contexts.end(), context) != contexts.end();
}

bool in_range(Kind kind, Kind first, Kind last)
{
    return kind >= first && kind <= last;
}

bool is_note_formatting(Kind kind)
{
    switch (kind) {
    case Kind::Italic:
    case Kind::Strikethrough:
    case Kind::InlineCode:
    case Kind::Link:
    case Kind::BodyText:
    case Kind::BulletList:
    case Kind::NumberedList:
    case Kind::Checklist:
    case Kind::Quote:
    case Kind::CodeBlock:
    case Kind::InsertImage:
    case Kind::MarkdownCommands:
    case Kind::FoldSection:
    case Kind::FoldAllSections:
    case Kind::UnfoldAllSections:
    case Kind::MoveLineUp:
    case Kind::MoveLineDown:
    case Kind::SortTodosAscending:
    case Kind::SortTodosDescending:
    case Kind::DuplicateLine:
    case Kind::SelectNextOccurrence:
        return true;
    default:
        return in_range(kind, Kind::Heading1, Kind::Heading6);
    }
}

bool is_board_command(Kind kind)
{
    return in_range(kind, Kind::OpenCard, Kind::CollapseAllSubtasks);
}

bool is_find(Kind kind)
{
    return kind == Kind::Find || kind == Kind::FindNext || kind == Kind::FindPrevious;
}

bool is_connection_command(Kind kind)
{
    return kind == Kind::FollowConnection || kind == Kind::ReverseConnection || kind == Kind::Arrowheads || kind == Kind::RemoveConnections;
}

bool is_linked_node_command(Kind kind)
{
    return kind == Kind::OpenLinkedNote || kind == Kind::OpenLinkedNoteInSplit || kind == Kind::RemoveNoteLink;
}

bool is_map_export(Command command)
{
    return command.kind == Kind::Export && command.export_format() != command::ExportFormat::Html;
}

}

bool row_listed(Command command, CommandState const& state)
{
    auto const c = state.context;
    auto const kind = command.kind;
    bool const map = c == Context::Map;
    switch (kind) {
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
    case Kind::SearchNotebooks:
    case Kind::SaveAll:
    case Kind::ToggleSidebar:
    case Kind::ToggleAppIcon:
    case Kind::Settings:
    case Kind::KeyboardShortcuts:
    case Kind::OpenKeymapFile:
    case Kind::ClearRecent:
    case Kind::SplitRight:
    case Kind::SplitDown:
    case Kind::Replace:
    case Kind::GoBack:
    case Kind::GoForward:
    case Kind::NextPane:
    case Kind::PreviousPane:
    case Kind::NextTab:
    case Kind::PreviousTab:
    case Kind::Close:
    case Kind::CloseTab:
    case Kind::NewNotebook:
    case Kind::OpenNotebook:
    case Kind::CheckForUpdates:
    case Kind::WhatsNew:
    case Kind::Quit:
        return true;
    case Kind::ShowTodos:
        return c != Context::Todos;
    case Kind::ShowGraph:
        return c != Context::Graph;
    case Kind::ToggleFavorite:
        return state.favorite != FavoriteState::NoDocument;
    case Kind::MapFromNote:
    case Kind::ToggleToolbar:
    case Kind::ToggleMinimap:
    case Kind::EditSource:
        return in(c, { Context::Note, Context::Source });
    case Kind::Save:
    case Kind::Revert:
    case Kind::Undo:
    case Kind::Redo:
        return in(c, { Context::Note, Context::Source, Context::Map, Context::Board });
    case Kind::Export:
        return is_map_export(command) ? map : in(c, { Context::Note, Context::Source, Context::Map, Context::Board });
    case Kind::Find:
    case Kind::FindNext:
    case Kind::FindPrevious:
    case Kind::Cut:
    case Kind::Copy:
    case Kind::Paste:
    case Kind::SelectAll:
        return in(c, { Context::Note, Context::Source, Context::Map });
    case Kind::ToggleBoard:
        return in(c, { Context::Note, Context::Source, Context::Board });
    case Kind::ToggleBold:
        return in(c, { Context::Note, Context::Map });
    case Kind::SaveAs:
    case Kind::CopyMapAsImage:
    case Kind::CopyMapAsOutline:
    case Kind::ToggleHints:
    case Kind::AddChild:
    case Kind::AddSibling:
    case Kind::ZoomIn:
    case Kind::ZoomOut:
    case Kind::ActualSize:
    case Kind::FitView:
        return map;
    case Kind::ToggleGrid:
        return in(c, { Context::Start, Context::Map });
    case Kind::Rename:
    case Kind::Delete:
        return in(c, { Context::Map, Context::Board });
    case Kind::LinkToNote:
        return c == Context::Note || (map && state.focused_node);
    case Kind::Connect:
        return map && state.focused_node;
    case Kind::NewNoteFromNode:
        return map && state.focused_node && !state.linked_node;
    default:
        break;
    }
    if (is_note_formatting(kind))
        return c == Context::Note;
    if (is_board_command(kind))
        return c == Context::Board;
    if (is_linked_node_command(kind))
        return map && state.focused_node && state.linked_node;
    if (is_connection_command(kind))
        return map && state.connections_apply;
    return false;
}

int context_first(Command command, Context context)
{
    auto const kind = command.kind;
    bool first = false;
    switch (context) {
    case Context::Note:
        first = kind == Kind::ToggleBold || kind == Kind::LinkToNote || kind == Kind::EditSource || kind == Kind::ToggleBoard || is_find(kind)
            || is_note_formatting(kind);
        break;
    case Context::Source:
        first = kind == Kind::EditSource || is_find(kind);
        break;
    case Context::Map:
        first = kind == Kind::Export || kind == Kind::CopyMapAsImage || kind == Kind::CopyMapAsOutline || kind == Kind::AddChild
            || kind == Kind::AddSibling || kind == Kind::Rename || kind == Kind::ToggleBold || kind == Kind::LinkToNote
            || kind == Kind::NewNoteFromNode || is_linked_node_command(kind) || kind == Kind::Connect || is_connection_command(kind)
            || is_find(kind) || kind == Kind::Delete;
        break;
    case Context::Board:
        first = kind == Kind::Rename || kind == Kind::ToggleBoard || is_board_command(kind) || kind == Kind::Delete || kind == Kind::Undo
            || kind == Kind::Redo;
        break;
    default:
        break;
    }
    return first ? 0 : 1;
}

namespace {

std::string_view title_in(Command command, std::string_view title, CommandState const& state)
{
    switch (command.kind) {
    case Kind::LinkToNote:
        return state.context == Context::Map ? "Link Node to Note…" : title;
    case Kind::EditSource:
        return state.context == Context::Source ? "Hide Markdown Source" : title;
    case Kind::ToggleBoard:
        return state.context == Context::Board ? "Show as Note" : title;
    case Kind::ToggleFavorite:
        return state.favorite == FavoriteState::Favorite ? "Remove from Favorites" : title;
    default:
        return title;
    }
}

std::optional<Icon> icon_in(Command command, CommandState const& state)
{
    if (command.kind == Kind::ToggleBoard && state.context == Context::Board)
        return Icon::Note;
    if (command.kind == Kind::ToggleFavorite && state.favorite == FavoriteState::Favorite)
        return Icon::Unfavorite;
    return command.icon();
}

PaletteEntry command_entry(Command command, std::string title, std::string_view detail, std::optional<Icon> icon)
{
    PaletteEntry entry;
    entry.action = RunCommand { command };
    entry.key = unicode::to_lower(title);
    entry.title = std::move(title);
    entry.detail = std::string(detail);
    entry.icon = icon;
    return entry;
}

void family_row(std::vector<PaletteEntry>& out, Command command, std::string_view prefix, std::string_view name, bool current)
{
    out.push_back(command_entry(command, fmt::format("{}: {}", prefix, name), current ? "Current" : "", command.icon()));
}

constexpr std::array<std::string_view, 3> FONT_NAMES { "Sans", "Serif", "Mono" };
constexpr std::array<std::string_view, 4> SHAPE_NAMES { "Underline", "Pill", "Rounded", "Square" };
constexpr std::array<std::string_view, 3> LINE_NAMES { "Curved", "Straight", "Angled" };

}

void command_items(CommandState const& state, keymap::Keymap const& keymap, std::vector<PaletteEntry>& out)
{
    std::vector<command::TitleRow const*> listed;
    for (auto const& row : command::TITLES)
        if (row_listed(row.command, state))
            listed.push_back(&row);
    std::stable_sort(listed.begin(), listed.end(), [&](auto const* a, auto const* b) {
        return context_first(a->command, state.context) < context_first(b->command, state.context);
    });
    for (auto const* row : listed)
        out.push_back(command_entry(row->command, std::string(title_in(row->command, row->title, state)), keymap.shortcut_text(row->command),
            icon_in(row->command, state)));

    for (theme::ThemeId id = 0; id < theme::COUNT; ++id)
        family_row(out, Command::theme(id), "Theme", theme::display_name(id), id == state.theme);
    for (std::size_t i = 0; i < FONT_NAMES.size(); ++i) {
        auto const font = static_cast<command::NoteFont>(i);
        family_row(out, Command::note_font(font), "Note Font", FONT_NAMES[i], font == state.note_font);
    }
    if (state.context != Context::Map)
        return;
    for (std::size_t i = 0; i < SHAPE_NAMES.size(); ++i) {
        auto const shape = static_cast<command::NodeShape>(i);
        family_row(out, Command::map_node_shape(shape), "Map Node Shape", SHAPE_NAMES[i], state.node_shape == shape);
    }
    for (std::size_t i = 0; i < LINE_NAMES.size(); ++i) {
        auto const style = static_cast<command::LineStyle>(i);
        family_row(out, Command::map_lines(style), "Map Lines", LINE_NAMES[i], state.line_style == style);
    }
}

void todo_items(TodoIndex const& todos, std::vector<PaletteEntry>& out)
{
    for (auto const& file : todos.notes_with_todos) {
        if (!file.todos)
            continue;
        auto const kind = sidebar::kind_by_extension(file.path);
        for (auto const& todo : *file.todos) {
            if (todo.checked)
                continue;
            PaletteEntry entry;
            entry.action = OpenTodo { file.path, kind, todo.index };
            entry.title = todo.text;
            entry.key = todo.text_lower.empty() ? unicode::to_lower(todo.text) : todo.text_lower;
            entry.detail = file.name;
            entry.icon = Icon::Todos;
            out.push_back(std::move(entry));
        }
    }
}

void tag_items(TodoIndex const& todos, std::vector<PaletteEntry>& out)
{
    for (auto const& tag : *todos.tags) {
        PaletteEntry entry;
        entry.action = ShowTag { tag };
        entry.title = "#" + tag;
        entry.key = unicode::to_lower(entry.title);
        entry.detail = "Tag";
        entry.icon = Icon::Hash;
        out.push_back(std::move(entry));
    }
}

}
