#include "app/command_palette/model/command_rows.hpp"

#include "app/sidebar/model/lookups.hpp"
#include "keymap/keymap.hpp"
#include "unicode/case.hpp"
#include "tags/tags.hpp"

#include <algorithm>
#include <array>
#include <fmt/format.h>

namespace app::command_palette {

namespace {

using ::command::Command;
using ::command::Kind;
using Context = PaletteContext;

bool needs_met(::command::Needs needs, CommandState const& state)
{
    // The node and connection needs bind only over a map; in other contexts they count as met, and
    // the row's own context set decides alone.
    bool const map = state.context == Context::Map;
    switch (needs) {
    case ::command::Needs::Nothing:
        return true;
    case ::command::Needs::Document:
        return state.favorite != FavoriteState::NoDocument;
    case ::command::Needs::FocusedNode:
        return !map || state.focused_node;
    case ::command::Needs::PlainNode:
        return !map || (state.focused_node && !state.linked_node);
    case ::command::Needs::LinkedNode:
        return !map || (state.focused_node && state.linked_node);
    case ::command::Needs::Connections:
        return !map || state.connections_apply;
    }
    // Reached only by a value outside the enumerators; such a row stays hidden.
    return false;
}

bool listed(::command::TitleRow const& row, CommandState const& state)
{
    return row.listed.has(state.context) && needs_met(row.needs, state);
}

// The view returned is a literal or the `title` passed in, so it lives no longer than that text;
// command_items copies it at once.
std::string_view title_in(Command command, std::string_view title, CommandState const& state)
{
    if (command.kind == Kind::LinkToNote && state.context == Context::Map)
        return "Link Node to Note…";
    if (command.kind == Kind::EditSource && state.context == Context::Source)
        return "Hide Markdown Source";
    if (command.kind == Kind::ToggleBoard && state.context == Context::Board)
        return "Show as Note";
    if (command.kind == Kind::ToggleFavorite && state.favorite == FavoriteState::Favorite)
        return "Remove from Favorites";
    return title;
}

// Keep in step with title_in: a board's toggle reads "Show as Note" and so takes the note icon.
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
    // The key must be made before the title is moved from. It follows the title shown: "Hide
    // Markdown Source" gives "hide markdown source".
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

// Positions in these three arrays are cast to the enum values, so their order must match the
// enumerators; a swapped name would label another command.
constexpr std::array<std::string_view, 3> FONT_NAMES { "Sans", "Serif", "Mono" };
constexpr std::array<std::string_view, 4> SHAPE_NAMES { "Underline", "Pill", "Rounded", "Square" };
constexpr std::array<std::string_view, 3> LINE_NAMES { "Curved", "Straight", "Angled" };

}

// Looks at the context alone, not at the row's needs, so it can be true for a command that
// command_items leaves out, such as one needing a focused node when there is none.
bool offers(PaletteContext context, Command command)
{
    auto const row = std::find_if(::command::TITLES.begin(), ::command::TITLES.end(), [&](auto const& r) { return r.command == command; });
    return row == ::command::TITLES.end() || row->listed.has(context);
}

void command_items(CommandState const& state, keymap::Keymap const& keymap, std::vector<PaletteEntry>& out)
{
    // Pointers into the table, so sorting moves no rows.
    std::vector<::command::TitleRow const*> shown;
    for (auto const& row : ::command::TITLES)
        if (listed(row, state))
            shown.push_back(&row);
    // The rows particular to the context first, each part in list order.
    std::stable_sort(shown.begin(), shown.end(), [&](auto const* a, auto const* b) { return a->first.has(state.context) && !b->first.has(state.context); });
    for (auto const* row : shown)
        out.push_back(command_entry(row->command, std::string(title_in(row->command, row->title, state)), keymap.shortcut_text(row->command),
            icon_in(row->command, state)));

    for (theme::ThemeId id = 0; id < theme::COUNT; ++id)
        family_row(out, Command::theme(id), "Theme", theme::display_name(id), id == state.theme);
    for (std::size_t i = 0; i < FONT_NAMES.size(); ++i) {
        auto const font = static_cast<::command::NoteFont>(i);
        family_row(out, Command::note_font(font), "Note Font", FONT_NAMES[i], font == state.note_font);
    }
    if (state.context != Context::Map)
        return;
    // The state's shape and line style are optional: an empty one equals no value, and then no row
    // of that family says "Current".
    for (std::size_t i = 0; i < SHAPE_NAMES.size(); ++i) {
        auto const shape = static_cast<::command::NodeShape>(i);
        family_row(out, Command::map_node_shape(shape), "Map Node Shape", SHAPE_NAMES[i], state.node_shape == shape);
    }
    for (std::size_t i = 0; i < LINE_NAMES.size(); ++i) {
        auto const style = static_cast<::command::LineStyle>(i);
        family_row(out, Command::map_lines(style), "Map Lines", LINE_NAMES[i], state.line_style == style);
    }
}

void todo_items(indexes::TodoIndex const& todos, std::vector<PaletteEntry>& out)
{
    for (auto const& file : todos.notes_with_todos) {
        if (!file.todos)
            continue;
        auto const kind = library::kind_by_name(file.path);
        for (auto const& todo : *file.todos) {
            if (todo.checked)
                continue;
            PaletteEntry entry;
            entry.action = OpenTodo { file.path, kind, todo.index };
            entry.title = todo.text;
            // Uses the lower-cased text already stored, and works it out only where that is empty.
            entry.key = todo.text_lower.empty() ? unicode::to_lower(todo.text) : todo.text_lower;
            entry.detail = file.name;
            entry.icon = Icon::Todos;
            out.push_back(std::move(entry));
        }
    }
}

void tag_items(indexes::TodoIndex const& todos, std::vector<PaletteEntry>& out)
{
    for (auto const& tag : *todos.tags) {
        PaletteEntry entry;
        entry.action = ShowTag { tag };
        entry.title = tags::shown_tag(tag);
        // The key has the hash sign whatever the title shows: a tag "Work" gets "#work".
        entry.key = unicode::to_lower("#" + tag);
        entry.detail = "Tag";
        entry.icon = Icon::Hash;
        out.push_back(std::move(entry));
    }
}

}
