#pragma once

// The command palette's own rows: the commands that fit what the focused pane shows,
// those particular to it first, then one row per theme, note font and, over a map,
// per node shape and line style; then the open todos and the tags.

#include "app/command_palette/model/model.hpp"
#include "app/indexes/todo_index.hpp"

#include <optional>
#include <vector>

namespace keymap {
class Keymap;
}

namespace app::command_palette {

// What the focused pane shows, as the palette's command rows see it.
using PaletteContext = ::command::Context;

enum class FavoriteState : std::uint8_t { NoDocument, Favorite, NotFavorite };

struct CommandState {
    PaletteContext context { PaletteContext::Map };
    // In the map context: the map has a focused node, and it links to a note.
    bool focused_node { false };
    bool linked_node { false };
    bool connections_apply { false };
    FavoriteState favorite { FavoriteState::NoDocument };
    // In the map context: the map's own style.
    std::optional<::command::NodeShape> node_shape {};
    std::optional<::command::LineStyle> line_style {};
    theme::ThemeId theme { 0 };
    ::command::NoteFont note_font { ::command::NoteFont::Sans };
};

// Whether the palette lists the command in the context, which it has something to do
// in; a command of a family, or one without a row, is listed everywhere.
bool offers(PaletteContext context, ::command::Command command);
// Appends the listed command rows in their order, then the family rows.
void command_items(CommandState const& state, keymap::Keymap const& keymap, std::vector<PaletteEntry>& out);
// Appends a row for every todo that is not checked, file by file.
void todo_items(indexes::TodoIndex const& todos, std::vector<PaletteEntry>& out);
// Appends a row for every known tag.
void tag_items(indexes::TodoIndex const& todos, std::vector<PaletteEntry>& out);

}
