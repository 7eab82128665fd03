#pragma once

#include "app/indexes/todo_index.hpp"
#include "app/sidebar/model/lookups.hpp"
#include "app/sidebar/model/state.hpp"
#include "settings/settings.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The decisions of the sidebar's rows, apart from how they look: which guide is lit,
// which folder takes a drop, what a folder's or a note's row shows at its end, the
// names and counts of the notebooks, the tag tree and the todos that show.
namespace app::sidebar {

using library::todos::Todo;

// The guide column drawn bright on a row at `depth`: the column of the folder that
// holds the active document, when the row lies inside that folder.
std::optional<std::size_t> guide_level(std::optional<Path> const& active, Path const& row, std::size_t depth);
// The same with the folder of the active document worked out once.
std::optional<std::size_t> guide_level_in(std::optional<Path> const& folder, Path const& row, std::size_t depth);

// A drag is under way, the pointer is over this folder's tree row, and the dragged
// entry does not already lie directly in it.
bool is_drop_target(SidebarState const& state, Path const& folder);

// What a folder or notebook row shows at its right end.
enum class FolderTrailing : std::uint8_t {
    Nothing,
    FileCount,
    DisclosureOpen,
    DisclosureClosed,
};
FolderTrailing folder_trailing(bool hovered, bool open, unsigned file_count);

// What a note row with open todos shows at its right end.
enum class TodoToggle : std::uint8_t {
    Nothing,
    Button, // the disclosure button alone
    CountAndButton, // folded: the open count, then the button
};
TodoToggle todo_toggle(bool hovered, bool folded);

// The notebook's name in the settings (even an empty one), else its folder's name
// without the extension.
std::string notebook_name(settings::Settings const& settings, Path const& root);
// The files of a notebook: top-level files plus every folder's count.
unsigned notebook_file_count(std::vector<TreeEntry> const& tree);

// The secondary text of a document row: the name of its notebook when two or more are
// listed, nothing inside the only one, and the parent folder outside every notebook.
std::optional<std::string> display_path_text(settings::Settings const& settings, Path const& path);

// The tags of the Tags section: every tag and each of its parents once (the first
// spelling met, ASCII case ignored), parents before children, siblings by name.
std::vector<std::string> tag_paths(std::vector<std::string> const& tags);
// The count beside the Todos header: the open todos less the edited one, never below 0.
std::size_t open_todo_count(indexes::TodoIndex const& index);

// The todos of a note that count as open, in the note's order.
std::vector<Todo const*> open_todos(indexes::TodoIndex const& index, Path const& note);

// At most this many todos show under a note until all are asked for.
inline constexpr std::size_t TODOS_SHOWN = 3;

}
