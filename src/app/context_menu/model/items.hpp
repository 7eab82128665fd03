#pragma once

// The vocabulary of context menus: the entries they can hold, which entries a
// target offers, and where a menu is placed in its window.

#include "app/context_menu/model/target.hpp"
#include "command/command.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace app::context_menu {

// The entries, numbered in the order of the entries' table.
enum class ContextMenuAction : std::uint8_t {
#define MENU_ACTION(id, ...) id,
#include "app/context_menu/model/actions.inc"
#undef MENU_ACTION
};
inline constexpr std::size_t ACTION_COUNT = 0
#define MENU_ACTION(...) +1
#include "app/context_menu/model/actions.inc"
#undef MENU_ACTION
    ;
inline constexpr ContextMenuAction LAST_ACTION = static_cast<ContextMenuAction>(ACTION_COUNT - 1);

struct MenuItem {
    enum class Kind : std::uint8_t { Action = 0, Toggle = 1, Divider = 2 };

    Kind kind { Kind::Divider };
    ContextMenuAction id { ContextMenuAction::Open };
    // An action: enabled (else greyed out); a toggle: checked.
    bool flag { false };

    static MenuItem action(ContextMenuAction id, bool enabled = true) { return { Kind::Action, id, enabled }; }
    static MenuItem toggle(ContextMenuAction id, bool checked) { return { Kind::Toggle, id, checked }; }
    static MenuItem divider() { return {}; }

    bool operator==(MenuItem const&) const = default;
};

// The label as the menu shows it; empty for an id above the last.
std::string_view label(ContextMenuAction id);
// The command an entry stands for and whose shortcut it shows (Add Child … Delete,
// Select All, Zoom to Fit, Archive); none for the others and an id above the last.
std::optional<::command::Command> action_command(ContextMenuAction id);
// The icon of an entry without a command, if it has one.
std::optional<Icon> action_icon(ContextMenuAction id);

// The entries of each target kind.
std::vector<MenuItem> file_menu_items(std::filesystem::path const& path, bool favorite);
std::vector<MenuItem> folder_menu_items(bool journal, bool notebook);
std::vector<MenuItem> node_menu_items(ContextMenuTarget const& node);
std::vector<MenuItem> connection_menu_items(std::uint8_t heads);
std::vector<MenuItem> background_menu_items();
std::vector<MenuItem> card_menu_items(ContextMenuTarget const& card);
std::vector<MenuItem> column_menu_items(bool headed, bool archivable);
// The entries of any target; favorite and journal only count for files, folders and
// notebooks.
std::vector<MenuItem> menu_items(ContextMenuTarget const& target, bool favorite, bool journal);
// Rename of a file or folder goes where the entry is not in an open notebook's
// tree; the dividers stay as they are.
void drop_file_rename(std::vector<MenuItem>& items);

// Placement in a window of size (width, height) of a menu `menu_width` wide: estimated
// height, the left edge kept inside, and upwards when the menu would leave the bottom.
inline constexpr float MENU_WIDTH = 220;
float estimated_height(std::vector<MenuItem> const& items);
struct MenuPlace {
    float x { 0 };
    float y { 0 };
};
MenuPlace place_menu(float x, float y, float width, float height, std::vector<MenuItem> const& items, float menu_width = MENU_WIDTH);

}
