/*
 * Turns a context menu target into a list of entries and works out where that list fits in a
 * window. `menu_items` picks the builder for the target's kind, and the builder reads the target's
 * fields to add, grey out or tick entries. The caller may then take Rename out before the list is
 * shown. Placement works from the finished list, because the height is estimated from its entries.
 * Labels, commands and icons are not stored in the items but looked up by id in one constant
 * table, so nothing here keeps state between calls.
 */
#include "app/context_menu/model/items.hpp"
#include "platform/words.hpp"

#include <algorithm>
#include <array>

namespace app::context_menu {

namespace {

using A = ContextMenuAction;
using ::command::Command;
using ::command::Kind;

struct Entry {
    std::string_view label;
    std::optional<Command> command;
    std::optional<Icon> icon;
};

// Made from the list the enum is made from, so an entry's row is found by its id.
#define NONE std::nullopt
// `ACTION_COUNT` is counted from the same list, so a line added to `actions.inc` extends the enum,
// the count and the rows together.
constexpr std::array<Entry, ACTION_COUNT> ENTRIES = { {
#define MENU_ACTION(id, label, command, icon) { label, command, icon },
#include "app/context_menu/model/actions.inc"
#undef MENU_ACTION
} };
#undef NONE

// The enum's byte can hold values past the last row; those give null, which the three lookups
// below turn into an empty label or none.
Entry const* entry(ContextMenuAction id)
{
    auto const row = std::size_t(id);
    return row < ENTRIES.size() ? &ENTRIES[row] : nullptr;
}

MenuItem act(A id, bool enabled = true) { return MenuItem::action(id, enabled); }
MenuItem div() { return MenuItem::divider(); }

}

std::string_view label(ContextMenuAction id)
{
    auto const* row = entry(id);
    return row ? row->label : std::string_view {};
}

std::optional<::command::Command> action_command(ContextMenuAction id)
{
    auto const* row = entry(id);
    return row ? row->command : std::nullopt;
}

std::optional<Icon> action_icon(ContextMenuAction id)
{
    auto const* row = entry(id);
    return row ? row->icon : std::nullopt;
}

std::vector<MenuItem> file_menu_items(std::filesystem::path const& path, bool favorite)
{
    std::vector<MenuItem> items { act(A::Open), act(A::OpenInNewTab) };
    // A note never gets a window of its own: it opens over a map.
    if (path.extension() != ".md")
        items.push_back(act(A::OpenInNewWindow));
    items.insert(items.end(),
        { div(), act(favorite ? A::RemoveFromFavorites : A::AddToFavorites), div(), act(A::Rename), act(A::Duplicate), div(),
            act(A::ShowInFileManager), act(A::CopyPath), div(), act(A::MoveToRecycleBin) });
    return items;
}

std::vector<MenuItem> folder_menu_items(bool journal, bool notebook)
{
    std::vector<MenuItem> items { act(A::NewMindMap), act(A::NewMarkdownNote), act(A::NewBoard), act(A::NewFolder) };
    if (journal)
        items.push_back(act(A::NewJournalEntry));
    items.insert(items.end(), { div(), MenuItem::toggle(A::UseAsJournal, journal), div() });
    // Rename brings its own divider, so a notebook, which has no Rename here, does not show two
    // dividers in a row.
    if (!notebook)
        items.insert(items.end(), { act(A::Rename), div() });
    items.insert(items.end(), { act(A::ShowInFileManager), act(A::CopyPath), div(), act(notebook ? A::RemoveFromSidebar : A::MoveToRecycleBin) });
    return items;
}

std::vector<MenuItem> node_menu_items(ContextMenuTarget const& node)
{
    std::vector<MenuItem> items { act(A::AddChild), act(A::AddSibling), div(), act(A::RenameNode), MenuItem::toggle(A::Bold, node.all_bold), div() };
    if (node.has_link)
        items.insert(items.end(), { act(A::OpenLinkedNote), act(A::LinkToNote), act(A::RemoveLink) });
    else
        items.insert(items.end(), { act(A::LinkToNote), act(A::NewNoteFromNode) });
    items.insert(items.end(), { div(), act(A::ConnectTo) });
    if (node.has_connections)
        items.insert(items.end(), { act(A::GoToConnectedNode), act(A::RemoveConnection) });
    // Cut and Delete stay visible but greyed out when nothing removable is selected, while Copy
    // and Paste are always enabled.
    items.insert(items.end(), { div(), act(A::Cut, node.removable), act(A::Copy), act(A::Paste), div(), act(A::Delete, node.removable) });
    return items;
}

std::vector<MenuItem> connection_menu_items(std::uint8_t heads)
{
    // The three toggles act as one choice: `heads` 1 ticks only Arrows Both Ways, and a value
    // above 2 would tick none.
    return { MenuItem::toggle(A::ArrowOneWay, heads == 0), MenuItem::toggle(A::ArrowsBothWays, heads == 1), MenuItem::toggle(A::NoArrows, heads == 2), div(),
        act(A::ReverseDirection), act(A::GoToConnectedNode), div(), act(A::RemoveConnection) };
}

std::vector<MenuItem> background_menu_items()
{
    return { act(A::NewNode), div(), act(A::SelectAll), act(A::ZoomToFit) };
}

std::vector<MenuItem> card_menu_items(ContextMenuTarget const& card)
{
    // A count of 0 or 1 is treated as a single card. With 3 selected, Open and Rename are greyed
    // out and Done is left out, while Archive and Delete remain.
    bool const single = card.selected_cards < 2;
    std::vector<MenuItem> items { act(A::OpenCard, single), act(A::RenameCard, single && card.renamable) };
    if (single && card.done != 2)
        items.push_back(MenuItem::toggle(A::Done, card.done == 1));
    items.insert(items.end(), { div(), act(A::Archive), act(A::Delete) });
    return items;
}

std::vector<MenuItem> column_menu_items(bool headed, bool archivable)
{
    std::vector<MenuItem> items { act(A::AddCard) };
    if (headed)
        items.push_back(act(A::RenameColumn));
    if (archivable)
        items.insert(items.end(), { div(), act(A::ArchiveAllCards) });
    if (headed) {
        // The archive entry has already brought a divider, so one is added before Delete only when
        // that entry is absent. A column with neither heading nor archivable cards offers Add Card
        // alone.
        if (!archivable)
            items.push_back(div());
        items.push_back(act(A::DeleteColumn));
    }
    return items;
}

std::vector<MenuItem> menu_items(ContextMenuTarget const& target, bool favorite, bool journal)
{
    using K = ContextMenuTarget::Kind;
    switch (target.kind) {
    case K::File:
        return file_menu_items(target.path, favorite);
    case K::Folder:
    case K::Notebook:
        return folder_menu_items(journal, target.kind == K::Notebook);
    case K::Node:
        return node_menu_items(target);
    case K::Connection:
        return connection_menu_items(target.heads);
    case K::Background:
        return background_menu_items();
    case K::Card:
        return card_menu_items(target);
    case K::Column:
        return column_menu_items(target.headed, target.archivable);
    }
    // Reached only for a kind outside the enum's values; the switch has no default, so a compiler
    // can warn about a kind that was added but not handled.
    return {};
}

void drop_file_rename(std::vector<MenuItem>& items)
{
    // Matches by full equality, so only an enabled Rename action goes; Rename entries of nodes,
    // cards and columns have other ids.
    std::erase(items, MenuItem::action(A::Rename));
}

float estimated_height(std::vector<MenuItem> const& items)
{
    // The background menu, with three actions and one divider, comes to 10 + 3 × 26.9 + 9 = 99.7.
    float h = 10;
    for (auto const& item : items)
        h += item.kind == MenuItem::Kind::Divider ? 9.0f : 26.9f;
    return h;
}

MenuPlace place_menu(float x, float y, float width, float height, std::vector<MenuItem> const& items, float menu_width)
{
    constexpr float margin = 4;
    float const h = estimated_height(items);
    MenuPlace place;
    // The left margin is applied last, so it wins when the menu is wider than the window. In a
    // window 800 wide, a menu of 220 asked for at 700 lands at 800 - 220 - 4 = 576.
    place.x = std::max(std::min(x, width - menu_width - margin), margin);
    // With a height of 99.7 in a window 600 high, a press at 550 would end at 649.7, past 596, so
    // the menu opens upwards from 450.3. If there is no room above either, it starts at the top
    // margin.
    place.y = y + h <= height - margin ? y : std::max(y - h, margin);
    return place;
}

}
